#pragma once
#include <cstdint>
#include <string>

namespace tolvane::platform::component {

// The outcome of every call across a component boundary: 0 and other non-negative values
// succeed, negative values (top bit set) fail. The values follow the usual component
// conventions so that a code read in a message means what it is known to mean.
using Result = std::int32_t;

constexpr bool Succeeded(Result r) {
    return r >= 0;
}
constexpr bool Failed(Result r) {
    return r < 0;
}

namespace result {
constexpr Result kOk = 0;
constexpr Result kFalse = 1;  // success, answer "no"
constexpr Result kNotImplemented = static_cast<Result>(0x80004001);
constexpr Result kNoInterface = static_cast<Result>(0x80004002);
constexpr Result kPointer = static_cast<Result>(0x80004003);
constexpr Result kFail = static_cast<Result>(0x80004005);
constexpr Result kUnexpected = static_cast<Result>(0x8000FFFF);
constexpr Result kInvalidArg = static_cast<Result>(0x80070057);
constexpr Result kOutOfMemory = static_cast<Result>(0x8007000E);
constexpr Result kModuleNotFound = static_cast<Result>(0x8007007E);  // library cannot be loaded
constexpr Result kProcNotFound = static_cast<Result>(0x8007007F);    // export missing
// Class factories and the component registry.
constexpr Result kNoAggregation = static_cast<Result>(0x80040110);
constexpr Result kClassNotAvailable = static_cast<Result>(0x80040111);  // not offered by the server
constexpr Result kClassNotRegistered = static_cast<Result>(0x80040154);
constexpr Result kInvalidClassString = static_cast<Result>(0x800401F3);  // unknown program id
// Self-registration.
constexpr Result kSelfRegTypeLib = static_cast<Result>(0x80040200);
constexpr Result kSelfRegClass = static_cast<Result>(0x80040201);
// Calls by dispatch identifier.
constexpr Result kUnknownName = static_cast<Result>(0x80020006);
constexpr Result kMemberNotFound = static_cast<Result>(0x80020003);
constexpr Result kParamNotFound = static_cast<Result>(0x80020004);
constexpr Result kBadParamCount = static_cast<Result>(0x8002000E);
constexpr Result kException = static_cast<Result>(0x80020009);  // details in ErrorInfo
// Errors that a control's own code raises (facility of controls; low word = error number).
constexpr Result kOverflow = static_cast<Result>(0x800A0006);              // 6
constexpr Result kTypeMismatch = static_cast<Result>(0x800A000D);          // 13
constexpr Result kInvalidPropertyValue = static_cast<Result>(0x800A017C);  // 380
constexpr Result kNoSuchArrayElement = static_cast<Result>(0x800A0154);    // 340
}  // namespace result

// What went wrong, for the caller's error message: where it arose and a readable text.
struct ErrorInfo {
    Result code = result::kOk;
    std::string source;
    std::string description;
};

// Fills info (when given) and hands back code, so that a failing call can end with
// `return fail(error, code, "...")`.
inline Result fail(ErrorInfo* info, Result code, std::string source, std::string description) {
    if (info) {
        info->code = code;
        info->source = std::move(source);
        info->description = std::move(description);
    }
    return code;
}

// "0x80040154" and the like.
std::string ResultText(Result r);

// The readable text of the codes above ("Class not registered", "Overflow"); empty when
// the code is not one of them.
std::string ResultMessage(Result r);

}  // namespace tolvane::platform::component
