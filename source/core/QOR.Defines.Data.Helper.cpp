#include "QOR.Defines.Data.Helper.h"
