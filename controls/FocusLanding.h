#pragma once
// Where the keyboard focus lands, in every window: a control that takes the
// focus shows in the scroll boxes around it however it got it (after the
// click, when the mouse gave it), and Tab or Shift+Tab into a group of radio
// buttons lands on its checked one.
void InstallFocusLanding();
