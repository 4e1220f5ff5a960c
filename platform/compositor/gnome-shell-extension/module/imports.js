// Tibo's pointer extension for GNOME Shell 45 and later, which load an extension as an ES module.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import * as PointerWatcher from 'resource:///org/gnome/shell/ui/pointerWatcher.js';

