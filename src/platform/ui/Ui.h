#pragma once
// Everything window code needs: windows, controls, the registry, message boxes, colours.
#include "platform/Services.h"
#include "platform/ui/Color.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RuntimeError.h"
