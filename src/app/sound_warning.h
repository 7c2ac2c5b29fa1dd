// Start-up's sound warning: whether the player must be told that another program holds the sound device.
#pragma once

// True when the last device open found the device in use; start-up then shows the "Sound Error" box and the game
// runs silent. Read on the UI thread after the display start-up has loaded the sounds.
bool AppSoundDeviceAllocated();
