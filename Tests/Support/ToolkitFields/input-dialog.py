#!/usr/bin/python3
"""A Qt input dialog of a program's own, as programs ask for a password or a name.

    input-dialog.py 5|6 password|text TITLE [--color #rrggbb]

The program has a display name, which Qt adds to the window's title ("TITLE — Asking"), as KDE's programs do, while the
dialog's frame on the accessibility bus keeps TITLE. What OK takes is printed.
"""

import sys

version, echo, title = sys.argv[1:4]
colour = sys.argv[5] if sys.argv[4:5] == ["--color"] else "#808080"
if version == "5":
    from PyQt5 import QtGui, QtWidgets
else:
    from PyQt6 import QtGui, QtWidgets

app = QtWidgets.QApplication(sys.argv[:1])
app.setApplicationDisplayName("Asking")
dialog = QtWidgets.QInputDialog()
dialog.setWindowTitle(title)
dialog.setLabelText("Password:" if echo == "password" else "Name:")
mode = QtWidgets.QLineEdit.EchoMode
dialog.setTextEchoMode(mode.Password if echo == "password" else mode.Normal)
palette = dialog.palette()
palette.setColor(QtGui.QPalette.ColorRole.Window, QtGui.QColor(colour))
dialog.setPalette(palette)
dialog.setAutoFillBackground(True)
if dialog.exec():
    print(dialog.textValue(), flush=True)
