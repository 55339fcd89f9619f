#pragma once
// The older main page and the challenge type page as an editor would have laid them out: the
// list of large feature cards across the main page (with the Christmas logo and a way to the
// settings), and the overview of the kinds of challenge it leads to. Which main page the menu
// scene has, the carousel or this list, is a setting of the content ("Config/menu": "main_page").
#include "platform/object.h"
#include "ui/pages/PageController.h"

namespace DH::Content {

enum class MainPageKind { Carousel, List };
// The content's choice of main page; an unknown value is named in the log and gives the carousel.
MainPageKind ChosenMainPage();
// The list on the main page; its challenges card leads to `typePage`.
void BuildMainMenuList(DH2::Page* main, DH2::Page* typePage);
// The challenge type page's cards on `page`.
void BuildChallengeTypePage(DH2::Page* page);

}  // namespace DH::Content
