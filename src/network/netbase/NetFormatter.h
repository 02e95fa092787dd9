#pragma once
// Network formatters: a binary formatter bound to a network file that knows one file layout, and the
// program-wide, ordered registry of formatter classes through which a file picks the class that reads
// it (by the 16-bit magic at its start) or writes it (by what the file is).
//
// A network formatter works on the file's open stream, at its current position, without owning it:
// the file must be open when the formatter is made (Create), and stays open while it is used.
#include <cstdint>
#include <string>

#include "framework/Formatter.h"
#include "network/netbase/I_NetFichier.h"

namespace kz {

class TErreur;
class TCustomNetDonnee;
class TCommandeModification;
class TOrdreReseau;
class TArrayOfClasses;

// The operations of a file layout. (A network formatter is an IFormatter as well; not inherited here,
// so that the binary formatter's implementation of it stays the only one.)
class INetFormatter : public virtual IInterface {
 public:
  KZ_IID("{C7CE68D5-9BC1-43B9-AD49-890A4CF81D71}")
  virtual TErreur* LireEnteteFichier() = 0;
  // Whether a data record follows (its tag is consumed); otherwise the position is kept.
  virtual bool DonneeSuivante() = 0;
  virtual TErreur* LireDonnee(TCustomNetDonnee*& Donnee) = 0;
  virtual bool CommandeSuivante() = 0;
  // The command read belongs to the caller.
  virtual TErreur* LireCommande(TCommandeModification*& Commande) = 0;
  virtual TErreur* EcrireEnteteFichier() = 0;
  virtual TErreur* EcrireDonnee(TCustomNetDonnee* Donnee) = 0;
  virtual TErreur* EcrireCommande(TOrdreReseau* Ordre) = 0;
};

class TNetFormatter : public TBinaryFormatter, public INetFormatter {
 public:
  // The class-level operations of a formatter class, and its virtual constructor over a file.
  struct TMetaclasse : TCustomFormatter::TMetaclasse {
    using TCustomFormatter::TMetaclasse::TMetaclasse;
    virtual bool MagiqueReconnu(uint16_t Magique, const std::string& Extension) const = 0;
    virtual bool FichierAccepte(INetFichier* Fichier) const = 0;
    virtual TNetFormatter* CreerSurFichier(INetFichier* Fichier) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TCustomFormatter::TMetaclasseDe<T, Base> {
    using TCustomFormatter::TMetaclasseDe<T, Base>::TMetaclasseDe;
    bool MagiqueReconnu(uint16_t Magique, const std::string& Extension) const override {
      return T::MagiqueReconnu(Magique, Extension);
    }
    bool FichierAccepte(INetFichier* Fichier) const override { return T::FichierAccepte(Fichier); }
    TNetFormatter* CreerSurFichier(INetFichier* Fichier) const override { return Create<T>(Fichier); }
  };

  KZ_CLASSE(TNetFormatter, TBinaryFormatter)
  KZ_INTERFACES(INetFormatter)
 public:
  TNetFormatter() = default;
  using TBinaryFormatter::TBinaryFormatter;
  // Over the open stream of Fichier (GetFichierReseau), not owning it. REQUIRES: the file is open.
  explicit TNetFormatter(INetFichier* Fichier);

  INetFichier* Fichier() const { return FFichier; }

  // --- Class-level operations (a formatter class declares statics of the same names)

  // False here.
  static bool MagiqueReconnu(uint16_t Magique, const std::string& Extension);
  static bool FichierAccepte(INetFichier* Fichier);
  // Appends the class to the registry; its rank, -1 when it is already there.
  static int32_t EnregistrerClasse(const TClass& Classe);
  // The first registered class whose MagiqueReconnu answers True for the first two bytes of the file's
  // open stream (0 for a stream of 0 or 1 byte) and the file's extension; null when none. The stream's
  // position is kept.
  static const TClass* ClassePourLecture(INetFichier* Fichier);
  // The first registered class whose FichierAccepte answers True; null when none.
  static const TClass* ClassePourEcriture(INetFichier* Fichier);

  // --- INetFormatter: nothing read or written, no error, no record here.

  TErreur* LireEnteteFichier() override { return nullptr; }
  bool DonneeSuivante() override { return false; }
  TErreur* LireDonnee(TCustomNetDonnee*& Donnee) override;
  bool CommandeSuivante() override { return false; }
  TErreur* LireCommande(TCommandeModification*& Commande) override;
  TErreur* EcrireEnteteFichier() override { return nullptr; }
  TErreur* EcrireDonnee(TCustomNetDonnee*) override { return nullptr; }
  TErreur* EcrireCommande(TOrdreReseau*) override { return nullptr; }

 protected:
  INetFichier* FFichier = nullptr;
};

// The class-level operations of a network formatter class, or null when Classe is not one.
inline const TNetFormatter::TMetaclasse* MetaclasseNetFormatter(TClassRef Classe) {
  return MetaclasseSi<TNetFormatter::TMetaclasse>(Classe);
}

// The registry of network formatter classes, in registration order (no class twice). Made by the
// first registration, which also registers the class for finalisation; finalisation frees it.
class TGestionnaireListeClasses : public TClasseFinalisable {
  KZ_CLASSE(TGestionnaireListeClasses, TClasseFinalisable)
 public:
  static int32_t Enregistrer(const TClass& Classe);
  static int32_t Nombre();
  // Null past the end.
  static const TClass* Classe(int32_t Rang);
  static void Finaliser();
};

}  // namespace kz
