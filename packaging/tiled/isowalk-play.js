/// <reference types="@mapeditor/tiled-api" />
// "Play in isowalk" for Tiled (1.8 and later): a menu entry under Map, Ctrl+Shift+P, that saves
// the map and runs Tiled's command of the same name, which starts `isowalk --watch %mapfile`
// (README, "Playing a Tiled map"). The client then shows every later save of the map or of a
// file it uses within a second. Tiled's scripts cannot start a program themselves before 1.9,
// so the command does it; this entry makes it one key away.
//
// Install: copy this file into ~/.config/tiled/extensions/ and restart Tiled (or reload its
// extensions from the Plugins tab of the Preferences).

const kCommand = "Play in isowalk";

const play = tiled.registerAction("PlayInIsowalk", function () {
  const asset = tiled.activeAsset;
  if (!asset || !asset.isTileMap) {
    tiled.alert("Open a map to play it in isowalk.");
    return;
  }
  if (!asset.fileName) {
    tiled.alert("Save the map first: isowalk plays the map's file.");
    return;
  }
  // The command is run with "Save map before executing"; saving here as well keeps the entry
  // right when that box is left unticked.
  if (asset.modified) tiled.trigger("Save");
  tiled.executeCommand(kCommand, false);
});
play.text = kCommand;
play.shortcut = "Ctrl+Shift+P";

tiled.extendMenu("Map", [{ separator: true }, { action: "PlayInIsowalk" }]);
