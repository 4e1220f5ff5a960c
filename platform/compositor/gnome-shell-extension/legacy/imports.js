// Tibo's pointer extension for GNOME Shell 43 and 44, which load an extension through imports.
/* exported init */
const {Gio, GLib, Meta} = imports.gi;
const PointerWatcher = imports.ui.pointerWatcher;

