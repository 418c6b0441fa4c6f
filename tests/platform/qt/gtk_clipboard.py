#!/usr/bin/env python3
"""The desktop's clipboard as another program (GTK 3) uses it. "set TEXT"
takes the clipboard with the text (a backslash-n in it stands for a line
break), prints "owned" and serves it until ended; "get" prints the
clipboard's text, nothing when it holds none, and ends."""

import sys

import gi

gi.require_version('Gdk', '3.0')
gi.require_version('Gtk', '3.0')
from gi.repository import Gdk, Gtk  # noqa: E402

clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
if sys.argv[1] == 'set':
    clipboard.set_text(sys.argv[2].replace('\\n', '\n'), -1)
    print('owned', flush=True)
    Gtk.main()
else:
    sys.stdout.write(clipboard.wait_for_text() or '')
