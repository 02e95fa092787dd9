#pragma once
// Reference images for the GUI tests: a rendering is compared with a PNG committed beside the tests.
//
//   EXPECT_TRUE(ConformeAReference(Capturer(*Bouton), "tests/ui/skin/references/bouton-survole.png"));
//   EXPECT_TRUE(ConformeAReference(Capturer(*Bulle), "...", TTolerance::TexteLisse()));
//
// The path is relative to the source tree (KZ_SOURCE_DIR, which every test program receives). Where
// the drawing is ours the comparison is exact; around antialiased text TTolerance::TexteLisse() lets a
// few pixels differ a little, since font rasterisers differ between versions.
//
// On a mismatch (or a missing reference) the rendering and a picture of the differences (red where
// they differ) are written to images-rendues/ in the test's working folder (the build folder), and the
// message names them. With KZ_REGENERER_REFERENCES=1 in the environment the rendering is written over
// the reference instead and the comparison passes: scripts/references.sh does that for every test
// program labelled "images"; look at every changed picture before committing it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cstdlib>
#include <string>

namespace kz {

struct TTolerance {
  int Ecart = 0;   // the largest difference of a channel (0 to 255) that still counts as equal
  int Pixels = 0;  // how many pixels may differ by more
  // Antialiased text: channels within 48, and at most one pixel in 200 differing more.
  static TTolerance TexteLisse(int Largeur = 0, int Hauteur = 0) { return {48, std::max(4, Largeur * Hauteur / 200)}; }
};

inline ::testing::AssertionResult ConformeAReference(const QImage& Rendu, const std::string& CheminRelatif,
                                                     TTolerance Tolerance = {}) {
  const char* Source = std::getenv("KZ_SOURCE_DIR");
  if (!Source) return ::testing::AssertionFailure() << "KZ_SOURCE_DIR is not set";
  const QString Reference = QDir(QString::fromUtf8(Source)).filePath(QString::fromStdString(CheminRelatif));
  const QImage Image = Rendu.convertToFormat(QImage::Format_ARGB32);
  if (const char* R = std::getenv("KZ_REGENERER_REFERENCES"); R && std::string(R) == "1") {
    QDir().mkpath(QFileInfo(Reference).path());
    if (!Image.save(Reference, "PNG"))
      return ::testing::AssertionFailure() << "cannot write " << Reference.toStdString();
    return ::testing::AssertionSuccess() << "regenerated";
  }
  const QString Nom = QFileInfo(Reference).completeBaseName();
  QDir().mkpath("images-rendues");
  const QString Sortie = QDir("images-rendues").absoluteFilePath(Nom + ".png");
  const QImage Attendue = QImage(Reference).convertToFormat(QImage::Format_ARGB32);
  if (Attendue.isNull()) {
    Image.save(Sortie, "PNG");
    return ::testing::AssertionFailure() << "no reference " << CheminRelatif << " (rendering in "
                                         << Sortie.toStdString() << "; scripts/references.sh makes it)";
  }
  if (Attendue.size() != Image.size()) {
    Image.save(Sortie, "PNG");
    return ::testing::AssertionFailure() << CheminRelatif << ": " << Attendue.width() << " x " << Attendue.height()
                                         << " expected, " << Image.width() << " x " << Image.height() << " rendered ("
                                         << Sortie.toStdString() << ")";
  }
  QImage Ecarts(Image.size(), QImage::Format_ARGB32);
  int Differents = 0, PremierX = -1, PremierY = -1;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb A = Attendue.pixel(X, Y), B = Image.pixel(X, Y);
      const int E = std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)),
                              std::abs(qBlue(A) - qBlue(B)), std::abs(qAlpha(A) - qAlpha(B))});
      const bool Different = E > Tolerance.Ecart;
      if (Different && Differents++ == 0) {
        PremierX = X;
        PremierY = Y;
      }
      // The differences in red over a faded copy of the expected picture.
      const int Gris = (qRed(A) + qGreen(A) + qBlue(A)) / 6 + 128;
      Ecarts.setPixel(X, Y, E == 0 ? qRgb(Gris, Gris, Gris) : Different ? qRgb(255, 0, 0) : qRgb(255, 170, 0));
    }
  if (Differents <= Tolerance.Pixels) return ::testing::AssertionSuccess();
  Image.save(Sortie, "PNG");
  const QString Diff = QDir("images-rendues").absoluteFilePath(Nom + "-ecarts.png");
  Ecarts.save(Diff, "PNG");
  return ::testing::AssertionFailure() << CheminRelatif << ": " << Differents << " pixels differ (first at " << PremierX
                                       << ", " << PremierY << "; " << Tolerance.Pixels << " allowed); rendering in "
                                       << Sortie.toStdString() << ", differences in " << Diff.toStdString();
}

}  // namespace kz
