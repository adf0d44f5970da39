#!/usr/bin/python3
"""A program's own prompt for a password or a name, which prints what it took once Return is pressed.

    prompt.py qt5|qt6|gtk4|tk password|text TITLE [--color #rrggbb] [--after SECONDS]

Qt's is an input dialog of a program with a display name, which Qt adds to the window's title ("TITLE — Asking") while
the dialog's frame on the accessibility bus keeps TITLE, as KDE's programs have it. GTK 4's is a main window of its own
with the one field, as programs that ask for nothing else show; GTK 4 joins the accessibility bus only once its first
window shows. Tk's, which never speaks AT-SPI, is its own dialog for a password over a main window in grey, or a main
window with a field of text. --after shows the prompt only after the program has run that long.
"""

import sys


def parse():
    toolkit, echo, title = sys.argv[1:4]
    options = {"--color": "#808080", "--after": "0"}
    rest = sys.argv[4:]
    while rest:
        name = rest.pop(0)
        options[name] = rest.pop(0)
    return toolkit, echo == "password", title, options


def run_qt(version, hidden, title, options):
    if version == 5:
        from PyQt5 import QtCore, QtGui, QtWidgets
    else:
        from PyQt6 import QtCore, QtGui, QtWidgets

    app = QtWidgets.QApplication(sys.argv[:1])
    app.setApplicationDisplayName("Asking")
    dialog = QtWidgets.QInputDialog()
    dialog.setWindowTitle(title)
    dialog.setLabelText("Password:" if hidden else "Name:")
    mode = QtWidgets.QLineEdit.EchoMode
    dialog.setTextEchoMode(mode.Password if hidden else mode.Normal)
    palette = dialog.palette()
    palette.setColor(QtGui.QPalette.ColorRole.Window, QtGui.QColor(options["--color"]))
    dialog.setPalette(palette)
    dialog.setAutoFillBackground(True)
    dialog.accepted.connect(lambda: print(dialog.textValue(), flush=True))
    dialog.finished.connect(app.quit)
    QtCore.QTimer.singleShot(int(float(options["--after"]) * 1000), dialog.open)
    app.exec() if version == 6 else app.exec_()


def run_gtk4(hidden, title, options):
    import gi

    gi.require_version("Gtk", "4.0")
    from gi.repository import GLib, Gtk

    Gtk.init()
    css = Gtk.CssProvider()
    css.load_from_data(f"window {{ background-color: {options['--color']}; background-image: none; }}".encode())
    loop = GLib.MainLoop()

    def show():
        window = Gtk.Window(title=title)
        window.set_default_size(300, 120)
        Gtk.StyleContext.add_provider_for_display(window.get_display(), css, 800)
        field = Gtk.PasswordEntry() if hidden else Gtk.Entry()
        field.set_valign(Gtk.Align.CENTER)

        def took(*_):
            print(field.get_text(), flush=True)
            loop.quit()

        field.connect("activate", took)
        window.set_child(field)
        window.connect("close-request", lambda *_: loop.quit())
        window.present()
        field.grab_focus()
        return False

    GLib.timeout_add(int(float(options["--after"]) * 1000), show)
    loop.run()


def run_tk(hidden, title, options):
    import tkinter
    from tkinter import simpledialog

    root = tkinter.Tk()
    field = None

    def took(*_):
        print(field.get(), flush=True)
        root.destroy()

    def show():
        nonlocal field
        if hidden:
            root.option_add("*Background", options["--color"])
            answer = simpledialog.askstring(title, "Password:", show="*", parent=root)
            if answer is not None:
                print(answer, flush=True)
            root.destroy()
            return
        field = tkinter.Entry(root)
        field.pack(padx=40, pady=40)
        field.bind("<Return>", took)
        field.focus_set()

    if hidden:
        root.title("Tk main")
        root.configure(background="#808080", width=200, height=100)
    else:
        root.title(title)
        root.configure(background=options["--color"])
    root.after(int(float(options["--after"]) * 1000), show)
    root.mainloop()


def main():
    toolkit, hidden, title, options = parse()
    if toolkit == "gtk4":
        run_gtk4(hidden, title, options)
    elif toolkit == "tk":
        run_tk(hidden, title, options)
    else:
        run_qt(int(toolkit[2:]), hidden, title, options)


main()
