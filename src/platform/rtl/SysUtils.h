#pragma once
// The exception hierarchy of the system, rooted at Exception as the Delphi run-time's was.
//
// Every exception carries its Delphi class name (it travels in the exception order of the network
// layer as "EClass : message") and a message of Windows-1252 bytes. Handlers at the dispatch points of
// the event loop catch Exception; anything else that escapes is a fault.
#include <exception>
#include <string>

namespace kz {

class Exception : public std::exception {
 public:
  explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
  ~Exception() override = default;

  virtual const char* ClassName() const noexcept { return "Exception"; }
  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string Message) { FMessage = std::move(Message); }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

// Declares an exception class with its Delphi name, deriving from Parent.
#define KZ_EXCEPTION(Nom, Parent)                                    \
  class Nom : public Parent {                                        \
   public:                                                           \
    using Parent::Parent;                                            \
    const char* ClassName() const noexcept override { return #Nom; } \
  };

KZ_EXCEPTION(EAbort, Exception)
KZ_EXCEPTION(EConvertError, Exception)
KZ_EXCEPTION(EInvalidCast, Exception)
KZ_EXCEPTION(EInvalidOperation, Exception)
KZ_EXCEPTION(EInvalidPointer, Exception)
KZ_EXCEPTION(EOutOfMemory, Exception)
KZ_EXCEPTION(EAbstractError, Exception)
KZ_EXCEPTION(EAssertionFailed, Exception)
KZ_EXCEPTION(EListError, Exception)
KZ_EXCEPTION(EStringListError, Exception)
KZ_EXCEPTION(ERangeError, Exception)
KZ_EXCEPTION(EIntOverflow, Exception)
KZ_EXCEPTION(EZeroDivide, Exception)
KZ_EXCEPTION(EMathError, Exception)
KZ_EXCEPTION(EInvalidOp, EMathError)
KZ_EXCEPTION(EAccessViolation, Exception)
KZ_EXCEPTION(EOSError, Exception)
KZ_EXCEPTION(EStreamError, Exception)
KZ_EXCEPTION(EFCreateError, EStreamError)
KZ_EXCEPTION(EFOpenError, EStreamError)
KZ_EXCEPTION(EFilerError, EStreamError)
KZ_EXCEPTION(EReadError, EFilerError)
KZ_EXCEPTION(EWriteError, EFilerError)
KZ_EXCEPTION(EResNotFound, Exception)
KZ_EXCEPTION(EInOutError, Exception)

// Raises EAbstractError as Delphi does when an abstract method is reached.
[[noreturn]] void AbstractError(const char* Operation);

}  // namespace kz
