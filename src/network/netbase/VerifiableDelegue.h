#pragma once
// The verification delegate of the network database's objects: the options and the switch of a
// TCustomVerifiable, with the owner's own verification in place of the walk of children. The owner is
// the controlling interface, and answers IVerifiable through this delegate.
#include <functional>

#include "framework/Verification.h"

namespace kz {

class TVerifiableDelegue : public TCustomVerifiable {
  KZ_CLASSE(TVerifiableDelegue, TCustomVerifiable)
 public:
  using TVerification = std::function<TErreur*(TOptionsVerification* Options)>;

  TVerifiableDelegue() = default;
  // Verification: the owner's; empty keeps the walk of TCustomVerifiable.
  TVerifiableDelegue(IInterface* Proprietaire, TVerification Verification)
      : TCustomVerifiable(false, Proprietaire), FVerification(std::move(Verification)) {}

  TErreur* Verifier(TOptionsVerification* Options) override {
    return FVerification ? FVerification(Options) : TCustomVerifiable::Verifier(Options);
  }

 private:
  TVerification FVerification;
};

}  // namespace kz
