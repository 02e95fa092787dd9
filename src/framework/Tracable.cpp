/*
 * Supplies empty default pieces for a tracable object and assembles the pieces into a block.
 * Tracer hands the object and its class name to TracerBloc, which calls back the virtual
 * TracerContenu and then TracerDetail, so a derived class shapes its trace by overriding those
 * two. The level held in the writer carries the indentation into nested blocks.
 */
#include "framework/Tracable.h"

#include "platform/rtl/ALaSortie.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomTracable)

TCustomTracable::TCustomTracable(IInterface* Controleur) : TObjetInterfacable(nullptr) { (void)Controleur; }

std::string TCustomTracable::TracerContenu(TCustomTraceur* Traceur) {
  (void)Traceur;
  return std::string();
}

std::string TCustomTracable::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  (void)Traceur;
  return std::string();
}

std::string TCustomTracable::TracerFin() { return std::string(); }

std::string TCustomTracable::Tracer(bool Detail, TCustomTraceur* Traceur) {
  return TracerBloc(*this, ClassName(), Detail, Traceur);
}

std::string TCustomTracable::TracerObjet(TObject* Objet, bool Detail, TCustomTraceur* Traceur) {
  auto* Tracable = Supports<ITracable>(Objet);
  return Tracable ? Tracable->Tracer(Detail, Traceur) : std::string();
}

std::string TCustomTracable::TracerBloc(ITracable& Objet, const std::string& NomClasse, bool Detail,
                                        TCustomTraceur* Traceur) {
  if (!Objet.GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = Traceur->OuvrirBloc("classe", NomClasse);
  {
    // The level comes back even when a part of the block raises.
    Traceur->SetNiveau(Traceur->Niveau() + 1);
    const TALaSortie Retrait([Traceur] { Traceur->SetNiveau(Traceur->Niveau() - 1); });
    // The writer puts each line in its stream as it is made, so this order of calls fixes the
    // order of the lines there as well as in Texte.
    Texte += Objet.TracerContenu(Traceur);
    Texte += Objet.TracerDetail(Detail, Traceur);
  }
  Texte += Traceur->FermerBloc("classe");
  return Texte;
}

}  // namespace kz
