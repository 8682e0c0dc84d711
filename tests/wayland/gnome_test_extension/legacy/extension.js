// The test session's own extension as GNOME 43 and 44 load it (a script with init()); see
// ../extension.js for what it does and for the form of newer GNOME.
const Clutter = imports.gi.Clutter;
const Main = imports.ui.main;

class Extension {
  enable() {
    global.context.unsafe_mode = true;
    // The pointer the tests move and click with, there before any program starts, as a
    // desktop's mouse is.
    if (!global.hayamiruPointer) {
      const seat = Clutter.get_default_backend().get_default_seat();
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

function init() {
  return new Extension();
}
