/*
 * Streams an editor state to and from a byte string. VersFlux writes the object through a binary
 * formatter, which relies on Serialiser; DepuisFlux goes the other way through Deserialiser and
 * turns damaged input into null. Serialiser and Deserialiser must keep the same field order and
 * widths, since the fields are written without names.
 */
#include "framework/EtatTraductionEditeur.h"

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TEtatTraductionEditeur)

namespace {

[[noreturn]] void FluxIncomplet() { throw EReadError("Erreur de lecture du flux : aide incomplète"); }

// Takes the result of a size comparison: a scalar read must return its full byte count, such as 4
// for an Int32.
void Lire(bool Lu) {
  if (!Lu) FluxIncomplet();
}

}  // namespace

void TEtatTraductionEditeur::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Serialiser(Formatter, Format);
  for (int32_t V : {Header.LargeurPage, Header.HauteurPage, Header.MargeGauche, Header.MargeHaut, Header.MargeDroite,
                    Header.MargeBas})
    Formatter->EcrireInteger(V);
  Formatter->EcrireChaine(TexteRiche);
  Formatter->EcrireChaine(Titre);
  Formatter->EcrireInteger(LargeurEditeur);
  Formatter->EcrireInteger(HauteurEditeur);
  for (const TEditeurPossible& T : Types) {
    Formatter->EcrireBooleen(T.Possible);
    Formatter->EcrireWord(T.Boutons);
  }
  Formatter->EcrireByte(TypeCourant);
}

void TEtatTraductionEditeur::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Deserialiser(Formatter, Format);
  // Fields are filled directly, so an exception from here on leaves the object partly read.
  for (int32_t* V : {&Header.LargeurPage, &Header.HauteurPage, &Header.MargeGauche, &Header.MargeHaut,
                     &Header.MargeDroite, &Header.MargeBas})
    Lire(Formatter->LireInteger(*V) == 4);
  // A string's bytes may be fewer than its length says: the formatter marks the read short.
  Formatter->LireChaine(TexteRiche);
  Formatter->LireChaine(Titre);
  Lire(!Formatter->GetLectureIncomplete());
  Lire(Formatter->LireInteger(LargeurEditeur) == 4);
  Lire(Formatter->LireInteger(HauteurEditeur) == 4);
  for (TEditeurPossible& T : Types) {
    Lire(Formatter->LireBooleen(T.Possible) == 1);
    Lire(Formatter->LireWord(T.Boutons) == 2);
  }
  Lire(Formatter->LireByte(TypeCourant) == 1);
  // A byte read in full can still hold a value outside 0..NombreTypesEditeur - 1.
  if (TypeCourant >= NombreTypesEditeur) throw EReadError("Erreur de lecture du flux : genre de boîte inconnu");
}

std::string TEtatTraductionEditeur::VersFlux() {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(this, nullptr);
  const uint8_t* M = F->GetMemoire();
  // The bytes are copied because M belongs to the formatter, which is destroyed on return.
  return M ? std::string(reinterpret_cast<const char*>(M), static_cast<std::size_t>(F->GetTaille())) : std::string();
}

TEtatTraductionEditeur* TEtatTraductionEditeur::DepuisFlux(const std::string& Octets) {
  // EcrireTampon is given a signed 32-bit length, so longer input is refused before the cast.
  if (Octets.empty() || Octets.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  TGestionnaireNomsDeClasse::Enregistrer<TEtatTraductionEditeur>();
  try {
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    F->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
    F->SetPosition(0);
    TPtr<TObject> Lu(F->LireObjet(nullptr, &TEtatTraductionEditeur::StaticClass()));
    // The input must be exactly one object: trailing bytes reject it, and TPtr frees what was
    // read.
    if (!Lu || F->OctetsRestants() != 0) return nullptr;
    return static_cast<TEtatTraductionEditeur*>(Lu.release());
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace kz
