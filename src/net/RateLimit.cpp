/*
 * Logs one fixed warning; the leading :: reaches the global Log, which this function's name hides
 * here.
 */
#include "net/RateLimit.h"

#include "engine/Log.h"

namespace RateLimit {

void Log() {
    ::Log::Warning("server: too many requests from this device; one was refused");
}

}  // namespace RateLimit
