/*
 * Implements what the network base tests share: fakes with a small known content, an application
 * hook, and builders of expected bytes and texts. The fake data object and table both store the
 * marker -1 and then one string, read by two common functions that throw EReadError on a wrong
 * marker or a short stream. A payload travels into a command through CreerCommande and back
 * through AppliquerCommande. The expected-byte builders spell these layouts out by hand, so a
 * change to a writing method must be repeated there.
 */
#include "EssaisNetBase.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "framework/ArrayOfBit.h"
#include "framework/Resultat.h"
#include "network/netbase/NetDatabaseFormatter.h"
#include "network/objects/OrdreReseau.h"

namespace kz::essai_netbase {

TDossierEssai::TDossierEssai() {
  // mkdtemp writes the final name over the X's, hence a local array and not a pointer to a
  // literal. On failure FChemin stays empty.
  char Modele[] = "/tmp/kz_netbase_XXXXXX";
  if (::mkdtemp(Modele)) FChemin = Modele;
}

TDossierEssai::~TDossierEssai() {
  std::error_code Code;
  // An empty path means that no folder was made. The error_code overload keeps a failed removal
  // from throwing out of the destructor.
  if (!FChemin.empty()) std::filesystem::remove_all(FChemin, Code);
}

std::string LireFichier(const std::string& Chemin) {
  // A file that cannot be opened gives an empty string, the same result as an empty file.
  std::ifstream Flux(Chemin, std::ios::binary);
  std::ostringstream Texte;
  Texte << Flux.rdbuf();
  return Texte.str();
}

void EcrireFichier(const std::string& Chemin, const std::string& Octets) {
  // Any earlier content is replaced, and binary mode keeps the bytes as given.
  std::ofstream Flux(Chemin, std::ios::binary | std::ios::trunc);
  Flux.write(Octets.data(), static_cast<std::streamsize>(Octets.size()));
}

// --- TDonneeEssai

KZ_IMPLEMENTER_CLASSE(TDonneeEssai)

namespace {
int16_t LireMarque(IFormatter* Formatter) {
  int16_t Marque = 0;
  Formatter->LireSmallInt(Marque);
  // Completeness is tested as well as the value, so a marker cut short is refused.
  if (Formatter->GetLectureIncomplete() || Marque != -1) throw EReadError("marque attendue");
  return Marque;
}

std::string LireCharge(IFormatter* Formatter) {
  std::string Charge;
  Formatter->LireChaine(Charge);
  if (Formatter->GetLectureIncomplete()) throw EReadError("charge tronquée");
  return Charge;
}
}  // namespace

TErreur* TDonneeEssai::Modifier(const std::string& Nouvelle) {
  // Charge must be set before Sauver, because CreerCommande and EcrireContenu take the payload
  // from it.
  Charge = Nouvelle;
  return Sauver();
}

TErreur* TDonneeEssai::AppliquerCommande(TCommandeModification* Commande) {
  auto* Article = dynamic_cast<TCommandeModificationArticle*>(Commande);
  // A null command ends here too, since the cast then gives null. Charge and Applications stay
  // unchanged.
  if (!Article) return Create<TErreur>(std::string("commande inattendue"));
  Charge.assign(Article->Tampon().begin(), Article->Tampon().end());
  ++Applications;
  return nullptr;
}

void TDonneeEssai::LireEnteteDonnee(IFormatter* Formatter) { LireMarque(Formatter); }
void TDonneeEssai::LireContenu(IFormatter* Formatter) { Charge = LireCharge(Formatter); }
void TDonneeEssai::EcrireEnteteDonnee(IFormatter* Formatter) { Formatter->EcrireSmallInt(-1); }
void TDonneeEssai::EcrireContenu(IFormatter* Formatter) { Formatter->EcrireChaine(Charge); }

TCommandeModification* TDonneeEssai::CreerCommande() {
  auto* Commande = Create<TCommandeModificationArticle>(nullptr, std::string());
  Commande->SetNetDonnee(this);
  // The buffer is a copy, so a later change of Charge does not alter a command already made.
  Commande->SetTampon(std::vector<uint8_t>(Charge.begin(), Charge.end()));
  return Commande;
}

// --- TTableEssai

KZ_IMPLEMENTER_CLASSE(TTableEssai)

namespace {
// Visible in this source only: tests handle it as a TInfoCustomNetTable, from ExtraireInfo to
// RestaurerInfo.
class TInfoEssai : public TInfoCustomNetTable {
  KZ_CLASSE(TInfoEssai, TInfoCustomNetTable)
 public:
  std::string Charge;
};
KZ_IMPLEMENTER_CLASSE(TInfoEssai)
}  // namespace

TErreur* TTableEssai::Verifier(TOptionsVerification* Options) {
  (void)Options;
  // A new error is made on each call, so no two callers share one.
  return MessageErreur.empty() ? nullptr : Create<TErreur>(MessageErreur);
}

TInfoCustomNetTable* TTableEssai::ExtraireInfo() {
  auto* Info = Create<TInfoEssai>();
  Info->Charge = Charge;
  return Info;
}

void TTableEssai::RestaurerInfo(TInfoCustomNetTable* Info) {
  // An info of another class, or null, leaves Charge alone, but the call is still counted.
  if (auto* Essai = dynamic_cast<TInfoEssai*>(Info)) Charge = Essai->Charge;
  ++InfosRestaurees;
}

void TTableEssai::LireEnteteDonnee(IFormatter* Formatter) { LireMarque(Formatter); }
void TTableEssai::LireContenu(IFormatter* Formatter) { Charge = LireCharge(Formatter); }
void TTableEssai::EcrireEnteteDonnee(IFormatter* Formatter) { Formatter->EcrireSmallInt(-1); }
void TTableEssai::EcrireContenu(IFormatter* Formatter) { Formatter->EcrireChaine(Charge); }

// --- TControleEssai

KZ_IMPLEMENTER_CLASSE(TControleEssai)

TErreur* TControleEssai::LireParametres(IFormatter* Formatter, int32_t Nombre) {
  (void)Nombre;
  // Counted before the test on AvecParametres, so calls that read nothing show up as well.
  ++LecturesParametres;
  if (!AvecParametres) return nullptr;
  // The parameters follow the header.
  if (Formatter->GetPosition() < TailleEnteteBaseReseau) Formatter->SetPosition(TailleEnteteBaseReseau);
  Formatter->LireCardinal(Parametre);
  return Formatter->GetLectureIncomplete() ? Create<TErreur>(std::string("paramètre tronqué")) : nullptr;
}

TErreur* TControleEssai::EcrireParametres(IFormatter* Formatter, int32_t Nombre) {
  (void)Nombre;
  if (AvecParametres) Formatter->EcrireCardinal(Parametre);
  return nullptr;
}

void TControleEssai::OuvrirFichierControle(uint8_t Mode, bool Creer, bool Retenter) {
  ++Tentatives;
  // With Refus at 2, the first two calls return without opening anything and the third reaches the
  // parent; Tentatives is then 3.
  if (Refus > 0) {
    --Refus;
    return;
  }
  TNetControleBase::OuvrirFichierControle(Mode, Creer, Retenter);
}

// --- TBaseEssai

KZ_IMPLEMENTER_CLASSE(TBaseEssai)

TBaseEssai::TBaseEssai(const std::string& Chemin, bool AvecControle) : TNetBase(Chemin) {
  if (!AvecControle) return;
  // The cast relies on ObtenirFichier making the class it is given. The same object then serves as
  // the base's control object and as the pointer the tests inspect.
  FControleEssai = static_cast<TControleEssai*>(ObtenirFichier(".ZEL", &TControleEssai::StaticClass(), nullptr));
  SetObjetControle(FControleEssai);
}

void TBaseEssai::ConvertirVersion(const TypeVersion& AncienneVersion) {
  (void)AncienneVersion;
  // Counted before the callback runs, so SurConversion already sees the new total.
  ++Conversions;
  if (SurConversion) SurConversion();
}

TErreur* TBaseEssai::TraiterApresVerifier(TOptionsVerification* Options) {
  TablesEnErreur.clear();
  // Options of another class leave TablesEnErreur empty, as the list was cleared first. Otherwise
  // entry i copies bit i.
  if (auto* O = dynamic_cast<TOptionsVerificationBase*>(Options))
    for (int32_t i = 0; i < O->Tables()->Taille(); ++i) TablesEnErreur.push_back(O->Tables()->Bit(i));
  return ErreurApres;
}

// --- TApplicationEssai

TApplicationEssai::TApplicationEssai(std::function<TNetBase*()> Fabrique)
    : FFabrique(std::move(Fabrique)), FPrecedente(DefinirApplicationNetBases(this)) {}

// Puts back the hook that was in place at construction, so nested instances must be destroyed in
// reverse order.
TApplicationEssai::~TApplicationEssai() { DefinirApplicationNetBases(FPrecedente); }

TNetBase* TApplicationEssai::NetBase(int32_t Numero) {
  if (Numero < 0) return nullptr;
  // Asking for rank 2 of an empty list grows it to three entries, of which the factory fills only
  // the last. Later calls return that same base, and without a factory the answer is null.
  if (Bases.size() <= static_cast<std::size_t>(Numero)) Bases.resize(static_cast<std::size_t>(Numero) + 1, nullptr);
  if (!Bases[static_cast<std::size_t>(Numero)] && FFabrique) Bases[static_cast<std::size_t>(Numero)] = FFabrique();
  return Bases[static_cast<std::size_t>(Numero)];
}

// --- TEspion

KZ_IMPLEMENTER_CLASSE(TEspion)

int32_t TEspion::Nombre(TypeEventId Evenement) const {
  int32_t N = 0;
  for (const auto& R : Recus)
    if (R.first == Evenement) ++N;
  return N;
}

// --- Expected bytes

std::string EnteteAttendu(const TypeVersion& Version) {
  const auto Octets = Version.Encoder();
  return TOctets().Octet(0x0B).Octet(0x0D).Octet(1).Octet(0).Texte() +
         std::string(reinterpret_cast<const char*>(Octets.data()), Octets.size());
}

std::string DonneeAttendue(const std::string& Charge) {
  // The two FF bytes are the 16-bit marker -1; being equal, they read the same in either byte
  // order.
  return TOctets().Octet(0xFF).Octet(0xFF).Chaine(Charge).Texte();
}

std::string CommandeAttendue(const std::string& Nom, const std::string& Charge) {
  TOctets O;
  O.Chaine("CMD").Chaine("TCommandeModificationArticle").Chaine("TFSModeRequete");
  O.Chaine("Ident").Entier(0).Booleen(false).Entier(0);
  O.Chaine("_Commande").Entier(0).Booleen(false).Entier(0);
  // The payload is written as its length and then its raw bytes: "abc" gives the integer 3
  // followed by three bytes.
  O.Booleen(false).Chaine(Nom).Entier(static_cast<int64_t>(Charge.size())).Brut(Charge);
  return O.Texte();
}

std::string TexteChaine(TResultat* Resultat) {
  if (!Resultat) return "(nil)";
  std::string Texte = Resultat->GetMessage();
  if (Resultat->NombreFils() == 0) return Texte;
  Texte += " {";
  // Each child is rendered by the same function, so deeper levels nest their own braces. A head H
  // with children a and b gives "H {a | b}".
  for (int32_t i = 0; i < Resultat->NombreFils(); ++i) Texte += (i ? " | " : "") + TexteChaine(Resultat->Resultat(i));
  return Texte + "}";
}

void ReinitialiserValeursGlobales() {
  // These values outlive a single test; one left changed would leak into the next.
  ErreurLectureBase = false;
  NiveauOuvertureBase = 0;
  IndiceBaseApplication = 0;
  LectureParametresInhibee = false;
  VersionBaseCourante() = TypeVersion();
  DerniereVersionBaseLue() = TypeVersion();
}

}  // namespace kz::essai_netbase
