/*
 * Puts the settings' time-outs into freshly built limits and options; fields not set here, such as
 * the reply size limit, keep their defaults.
 */
#include "net/NetworkTimeouts.h"

HttpLimits HttpLimitsFrom(const Settings::Timeouts& timeouts) {
    HttpLimits limits;
    limits.connectTimeout = timeouts.httpConnect;
    limits.lowSpeedTime = timeouts.httpStall;
    return limits;
}

socketio::Options ChannelOptionsFrom(const Settings::Timeouts& timeouts) {
    socketio::Options options;
    options.timeout = timeouts.channelConnect;
    options.ackTimeout = timeouts.channelAck;
    return options;
}
