/*
 * Gives a result code as text in two independent ways. ResultText formats the number and works for
 * any code, while ResultMessage has words only for the codes named in the header. Neither keeps
 * state or reads an ErrorInfo, so the details of a particular failure must come from elsewhere.
 */
#include "platform/component/Result.h"

#include <cstdio>

namespace tolvane::platform::component {

std::string ResultText(Result r) {
    char buf[16];
    // The cast shows a negative code by its bits: kOverflow prints as "0x800A0006", kFalse as
    // "0x00000001". Ten characters and the terminator fit the buffer.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<std::uint32_t>(r));
    return buf;
}

std::string ResultMessage(Result r) {
    using namespace result;
    // Result is a plain integer, not an enumeration, so the compiler does not report a constant
    // without a case: a new code needs its line here too.
    switch (r) {
        case kOk:
            return "Success";
        case kFalse:
            return "Success (false)";
        case kNotImplemented:
            return "Not implemented";
        case kNoInterface:
            return "No such interface supported";
        case kPointer:
            return "Invalid pointer";
        case kFail:
            return "Unspecified error";
        case kUnexpected:
            return "Catastrophic failure";
        case kInvalidArg:
            return "Invalid argument";
        case kOutOfMemory:
            return "Out of memory";
        case kModuleNotFound:
            return "The library could not be loaded";
        case kProcNotFound:
            return "The library does not export the function";
        case kNoAggregation:
            return "Class does not support aggregation";
        case kClassNotAvailable:
            return "Class not available from this library";
        case kClassNotRegistered:
            return "Class not registered";
        case kInvalidClassString:
            return "Invalid class string";
        case kSelfRegTypeLib:
            return "Cannot register the type library";
        case kSelfRegClass:
            return "Cannot register the class";
        case kUnknownName:
            return "Unknown name";
        case kMemberNotFound:
            return "Member not found";
        case kParamNotFound:
            return "Parameter not found";
        case kBadParamCount:
            return "Invalid number of parameters";
        case kException:
            return "Exception occurred";
        case kOverflow:
            return "Overflow";
        case kTypeMismatch:
            return "Type mismatch";
        case kInvalidPropertyValue:
            return "Invalid property value";
        case kNoSuchArrayElement:
            return "Control array element doesn't exist";
        default:
            // Success values other than kOk and kFalse end here as well. A caller can test for
            // empty and show ResultText instead.
            return {};
    }
}

}  // namespace tolvane::platform::component
