#pragma once

// Tells the player once, through the dialog box's information notice, that progress cannot be saved on
// this device (see SaveFailure). The notice goes away by itself after a few seconds.
void InstallSaveNotice();
