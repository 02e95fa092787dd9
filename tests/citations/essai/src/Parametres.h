// The program's sources name classes, their methods and files the documents cite ("DudEzuDI2008.Profils").
class TCustomParametre {
 public:
  static TCustomParametre* CreateNomme();
};
