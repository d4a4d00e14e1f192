// Everything the game asks of the device and the application in one include: Device (data
// folder, identifier, language, browser), Network (reachability) and Application (quit).
#pragma once

#include "platform/device/application.h"
#include "platform/device/device.h"
#include "platform/device/network.h"
