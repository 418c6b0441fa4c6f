#!/usr/bin/env python3
"""A GTK 3 window titled "Drag source" at 600,100 whose button drags the
files named on the command line as text/uri-list, as a file manager drags
them; it prints "dropped" once a drop took them."""

import sys

import gi

gi.require_version('Gtk', '3.0')
from gi.repository import Gdk, Gtk  # noqa: E402

uris = ['file://' + path for path in sys.argv[1:]]
window = Gtk.Window(title='Drag source')
window.move(600, 100)
window.set_default_size(160, 120)
button = Gtk.Button(label='files')
window.add(button)
button.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
button.drag_source_add_uri_targets()
button.connect('drag-data-get', lambda widget, context, data, info, time: data.set_uris(uris))
button.connect('drag-end', lambda widget, context: print('dropped', flush=True))
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()
