// A Swing prompt for a password, as Java programs ask: an option pane of no window, which prints what it took on OK.
// Java speaks AT-SPI only where the desktop's Java is set up to load its bridge, which Debian leaves off.
//
//     java Prompt.java TITLE #rrggbb

import java.awt.Color;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import javax.swing.JDialog;
import javax.swing.JOptionPane;
import javax.swing.JPasswordField;
import javax.swing.SwingUtilities;
import javax.swing.UIManager;

public class Prompt {
    public static void main(String[] arguments) throws Exception {
        SwingUtilities.invokeLater(() -> {
            Color colour = Color.decode(arguments[1]);
            UIManager.put("OptionPane.background", colour);
            UIManager.put("Panel.background", colour);
            JPasswordField field = new JPasswordField(20);
            JOptionPane pane = new JOptionPane(field, JOptionPane.QUESTION_MESSAGE, JOptionPane.OK_CANCEL_OPTION);
            JDialog dialog = pane.createDialog(null, arguments[0]);
            dialog.addWindowFocusListener(new WindowAdapter() {
                @Override
                public void windowGainedFocus(WindowEvent event) {
                    field.requestFocusInWindow();
                }
            });
            field.addActionListener(event -> pane.setValue(JOptionPane.OK_OPTION));
            dialog.setVisible(true);
            if (Integer.valueOf(JOptionPane.OK_OPTION).equals(pane.getValue())) {
                System.out.println(new String(field.getPassword()));
            }
            System.exit(0);
        });
    }
}
