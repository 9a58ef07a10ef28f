#pragma once

// The texts of settings are the shared text helpers.
#include "core/text.h"
