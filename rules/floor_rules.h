#pragma once
// The floor rules are the tower's (rules/tower.h); this header is kept for the code that names them.
#include "rules/tower.h"
