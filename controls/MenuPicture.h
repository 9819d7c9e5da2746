#pragma once
// The pictures of the menus (the menu image list) and a menu bar that shows
// an item's picture beside its title: Qt's own menu bar shows a picture in
// place of the title.
class QAction;
class QIcon;
class QMenu;
class QMenuBar;
class QObject;

// The menu image list: 0 a neutral mark (a white disc in a grey ring), 1 a
// recording (a red dot), 2 the petrol injectors' current (an orange flash);
// any other index no picture.
enum TMenuPicture : int {
    mpNeutral = 0,
    mpRecording = 1,
    mpCurrent = 2,
    MenuPictureCount = 3,
};
QIcon MenuImageListPicture(int index);

// The item (or the menu's own item in its menu bar) shows picture index of
// the image list; its "ImageIndex" property keeps the index.
void SetMenuPicture(QAction* item, int index);
void SetMenuPicture(QMenu* menu, int index);
int MenuPicture(const QObject* item);

// The items of bar with a picture show it left of their title.
void ShowMenuBarPictures(QMenuBar* bar);
