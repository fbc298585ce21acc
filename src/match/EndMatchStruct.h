#pragma once
// The match result is a body of the in-match channel; it lives with the channel's other records.
#include "net/models/Realtime.h"
