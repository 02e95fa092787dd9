// The skin file's format: golden bytes of a small skin, every truncation and a table of damaged files
// refused, the skin data loaded from it (the built-in look without it), the skinned control's element.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/gui/DonneesSkin.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/FormatSkin.h"
#include "ui/skin/SkinEssai.h"

namespace kz {
namespace {

using namespace essai;

// Both encoders and the decoder are checked against literal bytes: a change made alike to writing
// and reading would still pass a round trip, but not this comparison.
TEST(FormatSkin, GoldenBytesOfASmallSkin) {
  EXPECT_EQ(EncoderIndexSkin(PetitIndex()), IndexAttendu);
  const TOuEchec<std::string> Encode = EncoderFichierSkin(PetitIndex(), {std::string(Png.begin(), Png.end())});
  ASSERT_TRUE(Encode) << Encode.Echec().Message;
  // The container's numbers are little-endian and its names carry a length byte. The header takes
  // 16 bytes and the two entries 20 and 19, so the first payload starts at 55 (0x37) and is 95
  // (0x5F) long; the second starts at 150 (0x96), is 74 (0x4A) long and ends at 224 (0xE0), the
  // size in the header.
  std::vector<uint8_t> Attendu = {0x4B, 0x5A, 0x52, 0x4D, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xE0,
                                  0x00, 0x00, 0x00,  // KZRM, 224 bytes
                                  0x06, 'R',  'C',  'D',  'A',  'T',  'A',  0x04, 'S',  'K',  'I',  'N',  0x37,
                                  0x00, 0x00, 0x00, 0x5F, 0x00, 0x00, 0x00, 0x03, 'P',  'N',  'G',  0x06, 'b',
                                  'o',  'u',  't',  'o',  'n',  0x96, 0x00, 0x00, 0x00, 0x4A, 0x00, 0x00, 0x00};
  // The payloads follow in the order of their entries, with no padding, or the offsets above would
  // not hold.
  Attendu.insert(Attendu.end(), IndexAttendu.begin(), IndexAttendu.end());
  Attendu.insert(Attendu.end(), Png.begin(), Png.end());
  const std::vector<uint8_t> Fichier = PetitFichier();
  EXPECT_EQ(Fichier, Attendu);
  EXPECT_EQ(*Encode, std::string(Attendu.begin(), Attendu.end()));
  const TOuEchec<TFichierSkin> Decode = DecoderFichierSkin(Fichier);
  ASSERT_TRUE(Decode) << Decode.Echec().Message;
  const TFichierSkin& Lu = *Decode;
  EXPECT_EQ(Lu.Index, PetitIndex());
  ASSERT_EQ(Lu.Images.size(), 1u);
  EXPECT_EQ(Lu.Images[0].Largeur, 2);
  EXPECT_EQ(Lu.Images[0].Hauteur, 1);
}

TEST(FormatSkin, EveryTruncationIsRefused) {
  const std::vector<uint8_t> Fichier = PetitFichier();
  // N runs from the empty input to one byte short of the whole, so the cuts fall in the header,
  // the entries, the index and the picture in turn.
  for (size_t N = 0; N < Fichier.size(); ++N) {
    const std::vector<uint8_t> Coupe(Fichier.begin(), Fichier.begin() + static_cast<std::ptrdiff_t>(N));
    const TOuEchec<TFichierSkin> Lu = DecoderFichierSkin(Coupe);
    ASSERT_FALSE(Lu) << N;
    EXPECT_EQ(Lu.Echec().Code, CE_Invalide) << N;
    EXPECT_FALSE(Lu.Echec().Message.empty()) << N;
  }
  // The index decoder is also called alone: inside a container, a cut file can be refused by the
  // container's sizes before the index is read.
  for (size_t N = 0; N < IndexAttendu.size(); ++N) {
    const TOuEchec<TIndexSkin> Lu = DecoderIndexSkin(std::span<const uint8_t>(IndexAttendu.data(), N));
    ASSERT_FALSE(Lu) << N;
    EXPECT_FALSE(Lu.Echec().Message.empty()) << N;
  }
}

TEST(FormatSkin, DamagedSkinsAreRefusedWithTheirReason) {
  // Raison is a part of the expected message; Abimer changes a sound index or its picture bytes in
  // place before they are encoded.
  struct TCas {
    const char* Raison;
    std::function<void(TIndexSkin&, std::vector<std::string>&)> Abimer;
  };
  // Each case breaks one rule of a skin with one element and one 2 x 1 picture. Picture indexes
  // start at 0 and -1 means none, so 1 and -2 both fall outside the list, while -1 fails for an
  // element that still has rectangles. Rect(1, 0, 3, 1) ends past the width of 2, and 0x01000000
  // exceeds 24 bits. In the last case byte 18 is the third of the PNG's big-endian width, so 2
  // becomes 0x1002.
  const TCas Cas[] = {
      {"options de skin inconnues", [](TIndexSkin& I, auto&) { I.Options = 0x8000; }},
      {"genre d'élément inconnu", [](TIndexSkin& I, auto&) { I.Elements[0].Genre = 0; }},
      {"genre d'élément inconnu", [](TIndexSkin& I, auto&) { I.Elements[0].Genre = 8; }},
      {"image hors de la liste", [](TIndexSkin& I, auto&) { I.Elements[0].Image = 1; }},
      {"image hors de la liste", [](TIndexSkin& I, auto&) { I.Elements[0].Masque = -2; }},
      {"mode de taille inconnu", [](TIndexSkin& I, auto&) { I.Elements[0].ModeTaille = 4; }},
      {"rectangles sans image", [](TIndexSkin& I, auto&) { I.Elements[0].Image = -1; }},
      {"rectangle invalide", [](TIndexSkin& I, auto&) { I.Elements[0].Rectangles[0].second = Rect(1, 0, 0, 1); }},
      {"rectangle invalide", [](TIndexSkin& I, auto&) { I.Elements[0].Rectangles[0].second = Rect(-1, 0, 1, 1); }},
      {"rectangle hors de l'image",
       [](TIndexSkin& I, auto&) { I.Elements[0].Rectangles[1].second = Rect(1, 0, 3, 1); }},
      {"rectangle en double", [](TIndexSkin& I, auto&) { I.Elements[0].Rectangles[1].first = "NORMAL"; }},
      {"couleur invalide", [](TIndexSkin& I, auto&) { I.Elements[0].Couleurs[0].second = 0x01000000; }},
      {"police invalide", [](TIndexSkin& I, auto&) { I.Elements[0].Police.Hauteur = 0; }},
      {"police invalide", [](TIndexSkin& I, auto&) { I.Elements[0].Police.Style = 0x10; }},
      {"nom d'élément invalide", [](TIndexSkin& I, auto&) { I.Elements[0].Nom = "bou-ton"; }},
      {"élément en double",
       [](TIndexSkin& I, auto&) {
         I.Elements.push_back(I.Elements[0]);
         // The copy differs from "button" in case alone, so names have to be compared without
         // regard to case to find the duplicate.
         I.Elements[1].Nom = "BUTTON";
       }},
      {"image PNG invalide",
       [](TIndexSkin&, auto& P) { P[0] = "pas une image PNG, mais assez longue pour l'en-tête"; }},
      {"image PNG invalide", [](TIndexSkin&, auto& P) { P[0][18] = 0x10; }},  // 4098 pixels wide
  };
  for (const TCas& C : Cas) {
    // Fresh copies for each case, so that no damage carries over to the next.
    TIndexSkin I = PetitIndex();
    std::vector<std::string> Images = {std::string(Png.begin(), Png.end())};
    C.Abimer(I, Images);
    const TOuEchec<std::string> Octets = EncoderFichierSkin(I, Images);
    // The encoder writes damaged values without refusing them, which lets the table reach the
    // decoder's checks.
    ASSERT_TRUE(Octets) << C.Raison << " " << Octets.Echec().Message;
    const TOuEchec<TFichierSkin> Lu =
        DecoderFichierSkin(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Octets->data()), Octets->size()));
    ASSERT_FALSE(Lu) << C.Raison;
    EXPECT_NE(Lu.Echec().Message.find(C.Raison), std::string::npos) << C.Raison << " / " << Lu.Echec().Message;
  }
  // A picture the index names and the container lacks.
  TIndexSkin I = PetitIndex();
  I.Images.push_back("autre");
  const std::vector<uint8_t> OctetsIndex = EncoderIndexSkin(I);
  // The container is assembled resource by resource, so the index can name two pictures while a
  // single PNG is stored.
  const std::string Octets =
      EncoderConteneurRessources({{"RCDATA", "SKIN", std::string(OctetsIndex.begin(), OctetsIndex.end())},
                                  {"PNG", "bouton", std::string(Png.begin(), Png.end())}})
          .Valeur();
  const TOuEchec<TFichierSkin> SansImage =
      DecoderFichierSkin(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Octets.data()), Octets.size()));
  ASSERT_FALSE(SansImage);
  EXPECT_EQ(SansImage.Echec().Message, "image absente : autre");
  // Bytes after the last element, and another signature.
  std::vector<uint8_t> Index = IndexAttendu;
  // A complete index followed by one byte: the decoder must check that it has consumed its whole
  // input, not just that it had enough.
  Index.push_back(0);
  const TOuEchec<TIndexSkin> Long = DecoderIndexSkin(Index);
  ASSERT_FALSE(Long);
  EXPECT_EQ(Long.Echec().Message, "octets après le dernier élément");
  // Starting again from the sound bytes removes the extra one and leaves the signature as the sole
  // damage.
  Index = IndexAttendu;
  Index[3] = 'X';
  const TOuEchec<TIndexSkin> Autre = DecoderIndexSkin(Index);
  ASSERT_FALSE(Autre);
  EXPECT_EQ(Autre.Echec().Message, "signature de skin absente");
}

TEST(DonneesSkin, ASkinDataHoldsTheElementsAndDecodedPicturesOrNothing) {
  // One object goes through empty, loaded, damaged and missing in that order; the emptiness
  // checked after the damaged file means something because the object was full before it.
  TPtr<TDonneesSkin> D(Create<TDonneesSkin>(nullptr));
  EXPECT_TRUE(D->Vide());
  EXPECT_EQ(D->IndexElement("button"), -1);
  const TOuEchec<> Charge = D->ChargerOctets(PetitFichier());
  ASSERT_TRUE(Charge) << Charge.Echec().Message;
  EXPECT_FALSE(D->Vide());
  EXPECT_TRUE(D->UtiliserPolicesSkin());
  const int32_t N = D->IndexElement("BUTTON");
  ASSERT_EQ(N, 0);
  // E and the picture below come from D, and the damaged load empties it, so they are used before
  // that load and not after.
  const TElementSkin* E = D->Element(N);
  EXPECT_EQ(E->Rectangle("survol"), Rect(1, 0, 2, 1));
  EXPECT_TRUE(E->Rectangle("Enfonce").Vide());
  EXPECT_EQ(E->Entier("Marge", 0), 3);
  // The element gives no such colour, so the fallback passed in is returned; Marge above gives 3
  // and not its fallback of 0.
  EXPECT_EQ(E->Couleur("TexteSurvol", 0x123456), 0x123456u);
  TBitmap* Image = D->ImageElement(E->Image);
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(D->Images().Nom(0), "bouton");
  // Pixel 1 is the one the survol rectangle covers; its colour shows that the PNG was decoded, not
  // just listed.
  EXPECT_EQ(Image->Canvas()->Pixel(1, 0), clFuchsia);
  EXPECT_EQ(D->ImageElement(E->Masque), nullptr);
  // A damaged file empties the skin data: the controls draw their built-in look.
  std::vector<uint8_t> Abime = PetitFichier();
  Abime.back() ^= 0xFF;  // the PNG's last CRC byte: the header is sound, the picture is not
  const TOuEchec<> Abimee = D->ChargerOctets(Abime);
  ASSERT_FALSE(Abimee);
  EXPECT_EQ(Abimee.Echec().Code, CE_Invalide);
  // The wording differs from the format's "image PNG invalide": the file's own checks passed and
  // the failure comes from decoding the picture.
  EXPECT_EQ(Abimee.Echec().Message, "image PNG illisible : bouton");
  EXPECT_TRUE(D->Vide());
  EXPECT_EQ(D->Images().Count(), 0);
  // A file that cannot be opened gives CE_Illisible where bad contents give CE_Invalide, so a
  // caller can tell the two apart.
  const TOuEchec<> Absent = D->ChargerFichier("/nulle/part/KZSkin2008.skn");
  ASSERT_FALSE(Absent);
  EXPECT_EQ(Absent.Echec().Code, CE_Illisible);
}

// The skin file is read through the checked opening: a FIFO nobody writes, put in its place, is named
// and not read (it held the desktop's start for ever); a folder the same.
TEST(DonneesSkin, AFileThatIsNotAFileIsNamedAndNeverWaitedFor) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char Modele[] = "/tmp/kz-skin-XXXXXX";
  ASSERT_NE(::mkdtemp(Modele), nullptr);
  const std::string Dossier = Modele;
  // A plain blocking open of a FIFO for reading waits for a writer, and none comes here: without
  // the check on the kind of file the test would hang instead of failing.
  ASSERT_EQ(::mkfifo((Dossier + "/tube.skn").c_str(), 0600), 0);
  const struct {
    std::string Chemin;
    const char* Genre;
  } Cas[] = {{Dossier + "/tube.skn", "un tube nommé (FIFO)"}, {Dossier, "un dossier"}};
  for (const auto& C : Cas) {
    const TOuEchec<std::vector<uint8_t>> Lu = LireFichierSkin(C.Chemin);
    ASSERT_FALSE(Lu) << C.Chemin;
    EXPECT_EQ(Lu.Echec().Code, CE_Illisible);
    EXPECT_EQ(Lu.Echec().Message,
              "fichier de skin \"" + C.Chemin + "\" est " + C.Genre + ", pas un fichier ordinaire : il n'est pas lu");
  }
  std::filesystem::remove_all(Dossier);
}

TEST(DonneesSkin, ASkinnedControlFindsItsElementAndForgetsAFreedSkinData) {
  TForm* F = Create<TForm>(Application());
  auto* C = Create<TControleSkin>(F);
  C->SetParent(F);
  C->SetNomElement("button");
  EXPECT_EQ(C->IndexElement(), -1);
  // Created without an owner, so that the test can free it while the control still points to it.
  auto* D = Create<TDonneesSkin>(nullptr);
  C->SetSkinData(D);
  EXPECT_EQ(C->IndexElement(), -1);  // no skin yet
  ASSERT_TRUE(D->ChargerOctets(PetitFichier()));
  EXPECT_EQ(C->IndexElement(), 0);  // looked up while -1
  ASSERT_NE(C->Element(), nullptr);
  EXPECT_EQ(C->Element()->Nom, "button");
  // Freeing the data must clear the control's pointer, or the next call through it would use a
  // dead object.
  D->Free();
  EXPECT_EQ(C->SkinData(), nullptr);
  EXPECT_EQ(C->Element(), nullptr);
  F->Free();
}

}  // namespace
}  // namespace kz
