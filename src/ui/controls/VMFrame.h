#pragma once
// The frame base of the program's frames (message box contents, editor and list frames).
//
// A frame descendant builds its content in InitialiserDepuisRessource (our frames are laid out in code:
// the override is the frame's resource) and answers True; TVMFrame itself answers False and is then
// 320 x 240. A descendant that does not override it has no content to load: its creation raises
// EResNotFound "Ressource <class name> non trouvée" and the frame is not made. A frame paints no
// background of its own: its parent shows through.
#include "platform/gui/Forms.h"

namespace kz {

class TVMCustomFrame : public TScrollingWinControl {
 public:
  // A frame class is a class reference whose metaclass makes the frame with its owner.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual TVMCustomFrame* CreerFrame(TComponent* Owner) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TScrollingWinControl::TMetaclasseDe<T, Base> {
    using TScrollingWinControl::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TVMCustomFrame* CreerFrame(TComponent* Owner) const override { return Create<T>(Owner); }
  };
  KZ_CLASSE(TVMCustomFrame, TScrollingWinControl)
 public:
  // A frame of that class owned by Owner; EInvalidCast when it is not a frame class.
  static TVMCustomFrame* CreerDeClasse(const TClass* Classe, TComponent* Owner);
  explicit TVMCustomFrame(TComponent* Owner);
  // Runs InitialiserDepuisRessource (the virtual call the original made from its constructor).
  void AfterConstruction() override;
  virtual bool InitialiserDepuisRessource();

 protected:
  bool PeintFond() const override { return false; }
};

class TVMFrame : public TVMCustomFrame {
  KZ_CLASSE(TVMFrame, TVMCustomFrame)
 public:
  explicit TVMFrame(TComponent* Owner);
};

}  // namespace kz
