#include "platform/gui/Jpeg.h"

#include <QImage>
#include <csetjmp>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace kz {

KZ_IMPLEMENTER_CLASSE(TJPEGImage)

namespace {

constexpr uint32_t CoteMaximal = 16384;
constexpr uint64_t PixelsMaximum = 64ull * 1024 * 1024;

// libjpeg reports fatal errors through error_exit, which must not return; the decoder jumps back
// out of the library (no C++ object lives between the jump and its target).
struct TErreurJpeg {
  jpeg_error_mgr Standard;
  std::jmp_buf Retour;
  char Message[JMSG_LENGTH_MAX];
};

void SortieErreur(j_common_ptr Info) {
  auto* Erreur = reinterpret_cast<TErreurJpeg*>(Info->err);
  Info->err->format_message(Info, Erreur->Message);
  std::longjmp(Erreur->Retour, 1);
}

void MessageIgnore(j_common_ptr) {}

// Decodes into Pixels (RGB, 3 bytes a pixel). Answers an empty text on success, else the reason.
std::string DecoderRgb(const uint8_t* Donnees, size_t Taille, std::vector<uint8_t>& Pixels, uint32_t& Largeur,
                       uint32_t& Hauteur) {
  jpeg_decompress_struct Info;
  TErreurJpeg Erreur;
  Info.err = jpeg_std_error(&Erreur.Standard);
  Erreur.Standard.error_exit = SortieErreur;
  Erreur.Standard.output_message = MessageIgnore;
  Erreur.Message[0] = 0;
  // Pixels is sized before the jump target is set and only written through its data pointer after.
  if (setjmp(Erreur.Retour)) {
    jpeg_destroy_decompress(&Info);
    return Erreur.Message[0] ? Erreur.Message : "erreur JPEG";
  }
  jpeg_create_decompress(&Info);
  jpeg_mem_src(&Info, Donnees, static_cast<unsigned long>(Taille));
  if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&Info);
    return "en-tête JPEG absent";
  }
  if (Info.image_width == 0 || Info.image_height == 0 || Info.image_width > CoteMaximal ||
      Info.image_height > CoteMaximal || static_cast<uint64_t>(Info.image_width) * Info.image_height > PixelsMaximum) {
    jpeg_destroy_decompress(&Info);
    return "dimensions JPEG refusées";
  }
  if (Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&Info);
    return "espace de couleurs JPEG non géré";
  }
  Info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&Info);
  Largeur = Info.output_width;
  Hauteur = Info.output_height;
  uint8_t* Base = Pixels.data();
  const size_t Pas = static_cast<size_t>(Largeur) * 3;
  if (Pixels.size() < Pas * Hauteur || Info.output_components != 3) {
    jpeg_abort_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return "tampon JPEG";
  }
  while (Info.output_scanline < Info.output_height) {
    JSAMPROW Ligne = Base + Pas * Info.output_scanline;
    jpeg_read_scanlines(&Info, &Ligne, 1);
  }
  jpeg_finish_decompress(&Info);
  jpeg_destroy_decompress(&Info);
  return {};
}

// The picture's size from its header alone, so the pixel buffer is made before decoding.
bool LireDimensions(const uint8_t* Donnees, size_t Taille, uint32_t& Largeur, uint32_t& Hauteur) {
  jpeg_decompress_struct Info;
  TErreurJpeg Erreur;
  Info.err = jpeg_std_error(&Erreur.Standard);
  Erreur.Standard.error_exit = SortieErreur;
  Erreur.Standard.output_message = MessageIgnore;
  if (setjmp(Erreur.Retour)) {
    jpeg_destroy_decompress(&Info);
    return false;
  }
  jpeg_create_decompress(&Info);
  jpeg_mem_src(&Info, Donnees, static_cast<unsigned long>(Taille));
  const bool Ok = jpeg_read_header(&Info, TRUE) == JPEG_HEADER_OK;
  Largeur = Info.image_width;
  Hauteur = Info.image_height;
  jpeg_destroy_decompress(&Info);
  return Ok;
}

}  // namespace

TJPEGImage::TJPEGImage() = default;

void TJPEGImage::Decoder(std::span<const uint8_t> Octets) {
  uint32_t Largeur = 0, Hauteur = 0;
  if (Octets.empty() || !LireDimensions(Octets.data(), Octets.size(), Largeur, Hauteur))
    throw EInvalidGraphic("L'image JPEG n'est pas valide");
  if (Largeur == 0 || Hauteur == 0 || Largeur > CoteMaximal || Hauteur > CoteMaximal ||
      static_cast<uint64_t>(Largeur) * Hauteur > PixelsMaximum)
    throw EInvalidGraphic("L'image JPEG est trop grande");
  std::vector<uint8_t> Pixels(static_cast<size_t>(Largeur) * Hauteur * 3);
  uint32_t L = 0, H = 0;
  const std::string Erreur = DecoderRgb(Octets.data(), Octets.size(), Pixels, L, H);
  if (!Erreur.empty() || L != Largeur || H != Hauteur)
    throw EInvalidGraphic("L'image JPEG n'est pas valide : " + Erreur);
  QImage Image(static_cast<int>(L), static_cast<int>(H), QImage::Format_ARGB32);
  for (uint32_t Y = 0; Y < H; ++Y) {
    auto* Ligne = reinterpret_cast<QRgb*>(Image.scanLine(static_cast<int>(Y)));
    const uint8_t* Source = Pixels.data() + static_cast<size_t>(Y) * L * 3;
    for (uint32_t X = 0; X < L; ++X) Ligne[X] = qRgb(Source[3 * X], Source[3 * X + 1], Source[3 * X + 2]);
  }
  this->Image() = std::move(Image);
}

}  // namespace kz
