#pragma once
// The settings' network time-outs in the forms the request layer and the channels take.
#include "engine/Settings.h"
#include "net/HttpTransport.h"
#include "net/socketio/Options.h"

HttpLimits HttpLimitsFrom(const Settings::Timeouts& timeouts);
// The client's default options with these time-outs.
socketio::Options ChannelOptionsFrom(const Settings::Timeouts& timeouts);
