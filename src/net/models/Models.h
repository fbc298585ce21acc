#pragma once
// Every server record in one include.
#include "net/models/Avatar.h"
#include "net/models/Board.h"
#include "net/models/Catalogue.h"
#include "net/models/Json.h"
#include "net/models/Log.h"
#include "net/models/Purchase.h"
#include "net/models/Requests.h"
#include "net/models/User.h"
