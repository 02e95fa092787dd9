/*
 * Passes option changes and collect requests down a tree of collectables and gathers the
 * children's errors on the way back; releasing held data is left to descendants. A node narrows a
 * request to the options it shares before handing it on. Tracing walks the same children, behind a
 * flag kept in a helper object, and shows the option set as text.
 */
#include "framework/Collectable.h"

#include "framework/Resultat.h"

namespace kz {

// --- TCustomCollectable

KZ_IMPLEMENTER_CLASSE(TCustomCollectable)

TCustomCollectable::TCustomCollectable(bool PossedeObjets, IInterface* Controleur)
    : TListeObjetsInterfacable(PossedeObjets, Controleur) {}

TCustomCollectable::~TCustomCollectable() { FreeAndNil(FTracable); }

// Even reading the trace flag goes through here, so GetTraceActive creates the helper too; the
// destructor frees it.
TCustomTracable* TCustomCollectable::Tracable() {
  if (!FTracable) FTracable = Create<TCustomTracable>(nullptr);
  return FTracable;
}

std::string TCustomCollectable::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  const std::string Options = Traceur->EcrireValeur("Options", TChaineCollectable::OptionsCollecteEnTexte(FOptions));
  const std::string Active = Traceur->EcrireValeur("CollecteActive", FCollecteActive ? "True" : "False");
  return Active + Options;
}

std::string TCustomCollectable::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  std::string Texte;
  for (int32_t i = 0; i < Count(); ++i) Texte += TCustomTracable::TracerObjet(Items(i), Detail, Traceur);
  return Texte;
}

std::string TCustomCollectable::Tracer(bool Detail, TCustomTraceur* Traceur) {
  return TCustomTracable::TracerBloc(*this, ClassName(), Detail, Traceur);
}

std::string TCustomCollectable::TracerFin() { return GetTraceActive() ? Tracer(false, nullptr) : std::string(); }

void TCustomCollectable::SetCollecteActive(bool Valeur) {
  if (Valeur == FCollecteActive) return;
  // Stored before the event, so a handler that reads the flag sees the new value, and one that
  // sets the same value again stops at the test above.
  FCollecteActive = Valeur;
  if (SurChangementCollecteActive) SurChangementCollecteActive(this);
}

void TCustomCollectable::AjouterOptions(TypeOptionsCollecte Options) {
  FOptions = static_cast<TypeOptionsCollecte>(FOptions | Options);
  // Items that do not answer ICollectable are passed over.
  for (int32_t i = 0; i < Count(); ++i)
    if (auto* Enfant = Supports<ICollectable>(Items(i))) Enfant->AjouterOptions(Options);
}

void TCustomCollectable::RetirerOptions(TypeOptionsCollecte Options) {
  FOptions = static_cast<TypeOptionsCollecte>(FOptions & ~Options);
  for (int32_t i = 0; i < Count(); ++i)
    if (auto* Enfant = Supports<ICollectable>(Items(i))) Enfant->RetirerOptions(Options);
}

void TCustomCollectable::Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) {
  if (!FCollecteActive) return;
  // With own options 13 and a request of 6, only 4 is left and the children are asked for 4: this
  // step can drop options but not add them.
  const auto Retenues = static_cast<TypeOptionsCollecte>(Options & FOptions);
  if (Retenues == 0) return;
  // The count is read at every step: a child's collect may release children.
  for (int32_t i = 0; i < Count(); ++i) {
    auto* Enfant = Supports<ICollectable>(Items(i));
    if (!Enfant) continue;
    // Each child starts from a null chain of its own, so its errors stay apart from those of
    // earlier children until they are chained.
    TErreur* ErreurEnfant = nullptr;
    Enfant->Collecter(Retenues, ErreurEnfant);
    TErreur::Chainer(ErreurEnfant, Chaine, "TCustomCollectable.Collecter");
  }
  // An error already in Chaine on entry raises the event too, even when there is no child.
  if (Chaine && SurErreurCollecte) SurErreurCollecte(this, Chaine);
}

// --- TChaineCollectable

KZ_IMPLEMENTER_CLASSE(TChaineCollectable)

std::string TChaineCollectable::OptionCollecteEnTexte(int32_t Option) {
  switch (Option) {
    case OC_Globale:
      return "OC_Globale";
    case OC_AvecDestruction:
      return "OC_AvecDestruction";
    case OC_AvecTrace:
      return "OC_AvecTrace";
    case OC_AvecMessage:
      return "OC_AvecMessage";
    default:
      return "Inconnu";
  }
}

// Set 13 has bits 0, 2 and 3: bit 0 stands alone, bits 2 and 3 form a run, giving
// "[OC_Globale,OC_AvecTrace..OC_AvecMessage]". An empty set gives "[]".
std::string TChaineCollectable::OptionsCollecteEnTexte(TypeOptionsCollecte Options) {
  std::string Texte = "[";
  bool Premier = true;
  int32_t Valeur = OC_Globale;
  while (Valeur <= OC_AvecMessage) {
    if (!(Options & (1u << Valeur))) {
      ++Valeur;
      continue;
    }
    int32_t Fin = Valeur;
    while (Fin + 1 <= OC_AvecMessage && (Options & (1u << (Fin + 1)))) ++Fin;
    if (!Premier) Texte += ",";
    Premier = false;
    Texte += OptionCollecteEnTexte(Valeur);
    if (Fin > Valeur) Texte += ".." + OptionCollecteEnTexte(Fin);
    Valeur = Fin + 1;
  }
  return Texte + "]";
}

}  // namespace kz
