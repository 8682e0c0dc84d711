// The test session's own extension, as GNOME 45 and newer load extensions (a module whose
// default export is the extension; legacy/ holds the same for GNOME 43 and 44): the tests read
// window places and stacking, and close windows, through the shell's Eval interface, which only
// an unsafe session serves; and a desktop that starts in the overview would cover every window.
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import Clutter from 'gi://Clutter';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class TestSession extends Extension {
  enable() {
    global.context.unsafe_mode = true;
    // The pointer the tests move and click with, there before any program starts, as a
    // desktop's mouse is.
    if (!global.hayamiruPointer) {
      const seat = global.stage.context.get_backend().get_default_seat();
      global.hayamiruPointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    }
    if (Main.layoutManager._startingUp) {
      this._startup = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
    } else {
      Main.overview.hide();
    }
    // Nor later: GNOME 50 opened it in the middle of a run, and a click meant for a window
    // landed on the window's preview in the overview.
    this._shown = Main.overview.connect('shown', () => Main.overview.hide());
  }

  disable() {
    if (this._shown) {
      Main.overview.disconnect(this._shown);
      this._shown = null;
    }
    if (this._startup) {
      Main.layoutManager.disconnect(this._startup);
      this._startup = null;
    }
  }
}
