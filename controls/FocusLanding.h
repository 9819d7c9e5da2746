#pragma once
// Where the keyboard focus lands, in every window: a control that takes the
// focus shows in the scroll boxes around it however it got it (after the
// click, when the mouse gave it), Tab or Shift+Tab into a group of radio
// buttons lands on its checked one, and a menu bar holds the keyboard only
// while one of its menus is open: an Alt tap, or a menu closed without a
// choice, leaves the keyboard with the control that had it.
void InstallFocusLanding();
