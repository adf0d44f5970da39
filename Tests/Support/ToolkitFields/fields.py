#!/usr/bin/python3
"""A window of one toolkit's own widgets, for the tests that must see every toolkit Debian ships.

    fields.py gtk3|gtk4|qt5|qt6 [--color #rrggbb] [--title T] [--dialog] [--off-bus] [--alone FIELD]

It shows a line ("text"), a text area ("area") and a password field ("password") on a flat colour. With --dialog
they lie in a dialog, transient for a plain window of the toolkit's own colours. With --off-bus the program never
joins the accessibility bus. With --alone (Qt only) that one field is the window itself, and the only field. Once
shown it writes "ready"; then each
line of standard input is a command: "focus <field>" gives that field the focus and answers "focused",
"state" answers a JSON object of the fields' texts, "frame <field>" one of where the field lies in its window
(x, y, width, height).
"""

import json
import os
import sys


def parse():
    toolkit = sys.argv[1]
    options = {"--color": "#808080", "--title": f"Fields {toolkit}", "--dialog": False, "--off-bus": False,
               "--alone": None}
    rest = sys.argv[2:]
    while rest:
        name = rest.pop(0)
        options[name] = True if name in ("--dialog", "--off-bus") else rest.pop(0)
    return toolkit, options


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def run_gtk(version, options):
    import gi

    gi.require_version("Gtk", f"{version}.0")
    from gi.repository import GLib, Gtk

    gtk4 = version == 4
    css = Gtk.CssProvider()
    painted = "dialog, dialog box, window.dialog, window.dialog box" if options["--dialog"] else "window, box"
    paint = f"{painted} {{ background-color: {options['--color']}; background-image: none; }}"
    css.load_from_data(paint.encode())
    fields = {}

    def build():
        box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=8)
        fields["text"] = Gtk.Entry()
        area = Gtk.TextView()
        area.set_size_request(-1, 120)
        fields["area"] = area
        if gtk4:
            fields["password"] = Gtk.PasswordEntry()
        else:
            fields["password"] = Gtk.Entry(visibility=False, input_purpose=Gtk.InputPurpose.PASSWORD)
        for widget in (fields["text"], area, fields["password"]):
            if gtk4:
                box.append(widget)
            else:
                box.pack_start(widget, False, False, 0)
        return box

    def text_of(name):
        widget = fields[name]
        if name == "area":
            buffer = widget.get_buffer()
            return buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), True)
        return widget.get_text()

    def command(line):
        words = line.split(" ", 1)
        if words[0] == "focus":
            widget = fields[words[1]]
            # As a click does: a GTK entry that takes the focus otherwise selects its text, which typing replaces.
            if hasattr(widget, "grab_focus_without_selecting"):
                widget.grab_focus_without_selecting()
            else:
                widget.grab_focus()
            say("focused")
        elif words[0] == "state":
            say(json.dumps({name: text_of(name) for name in fields}))
        elif words[0] == "frame":
            widget = fields[words[1]]
            if gtk4:
                x, y = widget.translate_coordinates(widget.get_root(), 0, 0)
                width, height = widget.get_width(), widget.get_height()
            else:
                x, y = widget.translate_coordinates(widget.get_toplevel(), 0, 0)
                width, height = widget.get_allocated_width(), widget.get_allocated_height()
            say(json.dumps({"x": x, "y": y, "width": width, "height": height}))

    def styled(window):
        if gtk4:
            Gtk.StyleContext.add_provider_for_display(window.get_display(), css, 800)
        else:
            Gtk.StyleContext.add_provider_for_screen(window.get_screen(), css, 800)

    main = Gtk.Window(title=options["--title"])
    main.set_default_size(600, 400)
    styled(main)
    if options["--dialog"]:
        holder = Gtk.Dialog(title=options["--title"] + " prompt", transient_for=main, modal=True)
        holder.set_default_size(400, 300)
        area = holder.get_content_area()
        if gtk4:
            area.append(build())
        else:
            area.pack_start(build(), True, True, 0)
    else:
        holder = main
        if gtk4:
            main.set_child(build())
        else:
            main.add(build())
    loop = GLib.MainLoop()
    for window in {main, holder}:
        if gtk4:
            window.connect("close-request", lambda *_: loop.quit())
        else:
            window.connect("delete-event", lambda *_: loop.quit())

    def read(channel, _condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        command(line.strip())
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP,
                      read)
    if gtk4:
        main.present()
        holder.present()
    else:
        main.show_all()
        holder.show_all()
    fields["text"].grab_focus()
    GLib.timeout_add(300, lambda: say("ready") or False)
    loop.run()


def run_qt(version, options):
    if version == 5:
        from PyQt5 import QtCore, QtGui, QtWidgets
    else:
        from PyQt6 import QtCore, QtGui, QtWidgets

    app = QtWidgets.QApplication(sys.argv[:1])
    fields = {}
    colour = QtGui.QColor(options["--color"])

    def painted(widget):
        palette = widget.palette()
        palette.setColor(QtGui.QPalette.ColorRole.Window, colour)
        widget.setPalette(palette)
        widget.setAutoFillBackground(True)

    def build(parent):
        layout = QtWidgets.QVBoxLayout(parent)
        fields["text"] = QtWidgets.QLineEdit()
        fields["area"] = QtWidgets.QPlainTextEdit()
        fields["password"] = QtWidgets.QLineEdit()
        fields["password"].setEchoMode(QtWidgets.QLineEdit.EchoMode.Password)
        for widget in fields.values():
            layout.addWidget(widget)

    def text_of(name):
        widget = fields[name]
        return widget.toPlainText() if name == "area" else widget.text()

    def command():
        line = sys.stdin.readline()
        if not line:
            app.quit()
            return
        words = line.strip().split(" ", 1)
        if words[0] == "focus":
            fields[words[1]].setFocus()
            say("focused")
        elif words[0] == "state":
            say(json.dumps({name: text_of(name) for name in fields}))
        elif words[0] == "frame":
            widget = fields[words[1]]
            origin = widget.mapTo(widget.window(), QtCore.QPoint(0, 0))
            say(json.dumps({"x": origin.x(), "y": origin.y(), "width": widget.width(), "height": widget.height()}))

    if options["--alone"]:
        unshown = QtWidgets.QWidget()
        build(unshown)
        alone = options["--alone"]
        widget = fields[alone]
        widget.setParent(None)
        for name in [name for name in fields if name != alone]:
            del fields[name]
        widget.setWindowTitle(options["--title"])
        widget.resize(400, 200 if alone == "area" else 40)
        notifier = QtCore.QSocketNotifier(0, QtCore.QSocketNotifier.Type.Read)
        notifier.activated.connect(command)
        widget.show()
        widget.activateWindow()
        widget.setFocus()
        QtCore.QTimer.singleShot(300, lambda: say("ready"))
        app.exec() if version == 6 else app.exec_()
        return

    main = QtWidgets.QWidget()
    main.setWindowTitle(options["--title"])
    main.resize(600, 400)
    if not options["--dialog"]:
        painted(main)
    if options["--dialog"]:
        holder = QtWidgets.QDialog(main)
        holder.setWindowTitle(options["--title"] + " prompt")
        holder.resize(400, 300)
        painted(holder)
        build(holder)
    else:
        holder = main
        build(main)
    notifier = QtCore.QSocketNotifier(0, QtCore.QSocketNotifier.Type.Read)
    notifier.activated.connect(command)
    main.show()
    holder.show()
    holder.activateWindow()
    fields["text"].setFocus()
    QtCore.QTimer.singleShot(300, lambda: say("ready"))
    app.exec() if version == 6 else app.exec_()


def main():
    toolkit, options = parse()
    if options["--off-bus"]:
        os.environ["GTK_A11Y"] = "none"
        os.environ["AT_SPI_BUS_ADDRESS"] = "unix:path=/nonexistent"
    if toolkit.startswith("gtk"):
        run_gtk(int(toolkit[3:]), options)
    else:
        run_qt(int(toolkit[2:]), options)


main()
