// The systemd unit that `cmake --install` puts beside the program: written by the very code that
// service registration writes it with (DescriptionUniteControleur, TexteUniteSystemd), for the
// program's installed path.
//
// Usage: kz_outil_unite <the program's absolute installed path> <unit file to write>
#include <cstdio>
#include <fstream>

#include "controller/app/ApplicationControleur.h"
#include "platform/os/Repertoires.h"
#include "platform/os/UniteSystemd.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kz_outil_unite <program path> <unit file>\n");
    return 2;
  }
  const kz::TDescriptionUnite Unite = kz::DescriptionUniteControleur(kz::CheminDepuisSysteme(argv[1]));
  if (!kz::UniteValide(Unite)) {
    std::fprintf(stderr, "kz_outil_unite: %s is not an absolute program path\n", argv[1]);
    return 1;
  }
  std::ofstream Fichier(argv[2], std::ios::binary | std::ios::trunc);
  Fichier << kz::TexteUniteSystemd(Unite);
  Fichier.close();
  if (!Fichier) {
    std::fprintf(stderr, "kz_outil_unite: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
