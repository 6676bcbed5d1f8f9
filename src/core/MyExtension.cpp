#include "core/MyExtension.h"
