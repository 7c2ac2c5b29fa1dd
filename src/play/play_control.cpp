#include "play/play_control.h"

PlayControlState PlayControl;
