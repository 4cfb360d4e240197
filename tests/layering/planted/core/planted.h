#pragma once
// A core header that reaches up into the platform: the layering check must refuse it.
#include "platform/errors.h"
