/*
 * Appends text lines to a log file that is opened and closed again for each line. The public
 * tracing calls test the line's level and then hand over to EcrireLigne, which builds the complete
 * line in memory before it opens the file. Objects enter a shared list in their constructor and
 * leave it in their destructor, which lets LibererTracesSimples free those that remain.
 */
#include "network/transport/TraceSimple.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Horloge.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TTraceSimple)

namespace {

std::vector<TTraceSimple*>& ListeTraces() {
  static std::vector<TTraceSimple*> Liste;
  return Liste;
}

// Opens the file for appending, creating it (and its folder) when missing; -1 on failure.
int OuvrirPourAjout(const std::string& Chemin) {
  const std::string Systeme = CheminVersSysteme(Chemin);
  // The first attempt leaves out O_CREAT, so ENOENT singles out a missing file or folder; other
  // errors, such as a refused permission, return at once without creating folders.
  int Fichier = ::open(Systeme.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (Fichier >= 0 || errno != ENOENT) return Fichier;
  const auto Dossier = std::filesystem::path(Systeme).parent_path();
  if (!Dossier.empty()) {
    std::error_code Erreur;
    // The result in Erreur is not examined: if the folder is still missing, the open below fails
    // and gives -1.
    std::filesystem::create_directories(Dossier, Erreur);
  }
  return ::open(Systeme.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

}  // namespace

TTraceSimple::TTraceSimple(std::string Nom, std::string Chemin, bool AvecHorodatage, bool Annonce)
    : FNom(std::move(Nom)), FChemin(std::move(Chemin)), FAvecHorodatage(AvecHorodatage), FAnnonce(Annonce) {
  ListeTraces().push_back(this);
}

TTraceSimple::~TTraceSimple() {
  Desactiver();
  auto& Liste = ListeTraces();
  Liste.erase(std::remove(Liste.begin(), Liste.end(), this), Liste.end());
}

void TTraceSimple::DefinirNiveau(int32_t Niveau) {
  if (Niveau == FNiveau) return;
  FNiveau = Niveau;
  // The level is already stored and EcrireLigne does not test it. Going from 9 to 1 is announced
  // too; going to 0 writes nothing.
  if (FAnnonce && Niveau >= 1) EcrireLigne(Format("Trace activée (%d).", {Niveau}));
}

void TTraceSimple::Desindenter() {
  if (FIndentation >= 2) FIndentation -= 2;
}

void TTraceSimple::Tracer(std::string_view Texte, int32_t NiveauLigne) {
  if (Actif(NiveauLigne)) EcrireLigne(Texte);
}

void TTraceSimple::TracerFormat(std::string_view FormatTexte, std::initializer_list<TVarRec> Arguments,
                                int32_t NiveauLigne) {
  if (Actif(NiveauLigne)) EcrireLigne(Format(FormatTexte, Arguments));
}

void TTraceSimple::TracerSi(std::string_view Texte, bool Condition, int32_t NiveauLigne) {
  if (Condition) Tracer(Texte, NiveauLigne);
}

void TTraceSimple::EcrireLigne(std::string_view Texte) {
  std::string Ligne;
  if (FAvecHorodatage) {
    Ligne = FormatDateTime("dd/mm/yyyy hh:nn:ss", HorlogeCourante().Maintenant());
    Ligne += " : ";
  }
  Ligne.append(static_cast<std::size_t>(FIndentation), ' ');
  // Only the caller's text goes through the escape; the timestamp, indentation and line end are
  // added as they are.
  Ligne += EchapperLigneTrace(Texte);
  Ligne += "\r\n";
  const int Fichier = OuvrirPourAjout(FChemin);
  if (Fichier < 0) return;
  std::size_t Ecrits = 0;
  while (Ecrits < Ligne.size()) {
    // A write may take only part of the line: if 60 of 100 bytes go out, the next turn starts at
    // offset 60 with 40 left. An interrupted call is retried; another error ends the loop, and the
    // part already written stays in the file.
    const ssize_t N = ::write(Fichier, Ligne.data() + Ecrits, Ligne.size() - Ecrits);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Ecrits += static_cast<std::size_t>(N);
  }
  ::close(Fichier);
}

void LibererTracesSimples() {
  // Nothing is popped here: Free runs the destructor, which removes the object from this same
  // list, and that is what ends the loop. The newest trace goes first.
  auto& Liste = ListeTraces();
  while (!Liste.empty()) Liste.back()->Free();
}

}  // namespace kz
