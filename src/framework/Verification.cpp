/*
 * Runs checks down a tree of objects and gathers the errors into one chain. Each node passes its
 * children only the options it shares with the run, while a stop request travels back up through
 * the options objects. A node that finds errors switches itself off, so its next run answers null
 * until it is switched on again. Option changes follow the same tree, and the trace writes out the
 * node's state and children.
 */
#include "framework/Verification.h"

#include "framework/Resultat.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"

namespace kz {

namespace {

bool GenreValide(TypeGenreVerification Genre) { return Genre < NombreGenresVerification; }

}  // namespace

KZ_IMPLEMENTER_CLASSE(TCustomVerifiable)

TCustomVerifiable::TCustomVerifiable(bool PossedeObjets, IInterface* Controleur)
    : TListeObjetsInterfacable(PossedeObjets, Controleur) {}

TCustomVerifiable::~TCustomVerifiable() { FreeAndNil(FTracable); }

TCustomTracable* TCustomVerifiable::Tracable() {
  // Even reading the trace flag creates this object; the destructor frees it.
  if (!FTracable) FTracable = Create<TCustomTracable>(nullptr);
  return FTracable;
}

IVerifiable* TCustomVerifiable::Soi() {
  IVerifiable* Verifiable = Supports<IVerifiable>(this);
  // The fallback to this object keeps the notification from receiving null.
  return Verifiable ? Verifiable : this;
}

void TCustomVerifiable::DesactiverVerification(TOptionsVerification* Options, TErreur* Erreur) {
  (void)Options;
  (void)Erreur;
  SetVerificationActive(false);
}

TypeOptionsVerification TCustomVerifiable::GetOptions(TypeGenreVerification Genre) {
  return GenreValide(Genre) ? FOptions[Genre] : 0;
}

void TCustomVerifiable::SetOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  if (GenreValide(Genre)) FOptions[Genre] = Options;
}

void TCustomVerifiable::SetVerificationActive(bool Valeur) {
  // Setting the same value again notifies nobody.
  if (Valeur == FVerificationActive) return;
  FVerificationActive = Valeur;
  if (SurChangementVerificationActive) SurChangementVerificationActive(Soi());
}

void TCustomVerifiable::AjouterOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  // Options are bits: adding 2 to 5 gives 7, and adding a bit already present changes nothing. The
  // children receive the full Options whatever this node already held.
  if (GenreValide(Genre)) FOptions[Genre] = static_cast<TypeOptionsVerification>(FOptions[Genre] | Options);
  for (int32_t i = 0; i < Count(); ++i)
    if (auto* Enfant = Supports<IVerifiable>(Items(i))) Enfant->AjouterOptions(Genre, Options);
}

void TCustomVerifiable::RetirerOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  // Clears only the given bits: removing 4 from 15 leaves 11.
  if (GenreValide(Genre)) FOptions[Genre] = static_cast<TypeOptionsVerification>(FOptions[Genre] & ~Options);
  for (int32_t i = 0; i < Count(); ++i)
    if (auto* Enfant = Supports<IVerifiable>(Items(i))) Enfant->RetirerOptions(Genre, Options);
}

TErreur* TCustomVerifiable::Verifier(TOptionsVerification* Options) {
  if (!FVerificationActive || !Options || Options->Arret) return nullptr;
  // The set can only shrink on the way down: a run with 5 on a node holding 15 passes 5, and a
  // child holding 6 then keeps 4.
  const auto Retenues = static_cast<TypeOptionsVerification>(GetOptions(Options->Genre) & Options->Options);
  if (Retenues == 0) return nullptr;
  auto* SousOptions = Create<TOptionsVerification>(Options->Genre, Retenues, true);
  // A stop asked deep in the tree climbs to the caller, also when a child raises.
  const TALaSortie Remontee([Options, SousOptions] { Options->Arret = SousOptions->Arret; });

  TErreur* Resultat = nullptr;
  // OV_ArretSurErreur is a bit position, hence the shift. It is tested in the shared set, so a
  // node without this option goes on to the next child even if the run asked for it.
  const bool ArretSurErreur = Retenues & (1u << OV_ArretSurErreur);
  for (int32_t i = 0; i < Count(); ++i) {
    auto* Enfant = Supports<IVerifiable>(Items(i));
    if (!Enfant) continue;
    if (TErreur* Erreur = Enfant->Verifier(SousOptions)) {
      TErreur::Chainer(Erreur, Resultat, "TCustomVerifiable.Verifier");
      if (ArretSurErreur) break;
    }
    // Tested apart from errors, since a child may ask for a stop and return null.
    if (SousOptions->Arret) break;
  }
  // Done after the walk, so the remaining children are still checked when errors do not end it.
  if (Resultat) DesactiverVerification(Options, Resultat);
  return Resultat;
}

std::string TCustomVerifiable::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = Traceur->EcrireValeur("VerificationActive", FVerificationActive ? "True" : "False");
  for (int32_t Genre = 0; Genre < NombreGenresVerification; ++Genre)
    Texte += Traceur->EcrireValeur(Format("Options [%s]", {TChaineVerification::GenreVerificationEnTexte(Genre)}),
                                   TChaineVerification::OptionsVerificationEnTexte(FOptions[Genre]));
  return Texte;
}

std::string TCustomVerifiable::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  std::string Texte;
  // Children go to TracerObjet without the IVerifiable filter that the walks above apply.
  for (int32_t i = 0; i < Count(); ++i) Texte += TCustomTracable::TracerObjet(Items(i), Detail, Traceur);
  return Texte;
}

std::string TCustomVerifiable::Tracer(bool Detail, TCustomTraceur* Traceur) {
  return TCustomTracable::TracerBloc(*this, ClassName(), Detail, Traceur);
}

std::string TCustomVerifiable::TracerFin() { return GetTraceActive() ? Tracer(false, nullptr) : std::string(); }

}  // namespace kz
