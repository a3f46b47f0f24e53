/*
 * Ties each form key to a function that builds the form. Menus and screens can then open one
 * another through FormTable::create without including each other's headers, as AudioPlayerForm
 * does with the audio settings. A key has to be registered here before a screen asks for it.
 */
#include "mainmenu/apps/AppsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/apps/AnalyzerUnitsForm.h"
#include "mainmenu/apps/AppsMenuForm.h"
#include "mainmenu/apps/AudioFilesForm.h"
#include "mainmenu/apps/AudioPlayerForm.h"
#include "mainmenu/apps/ChessForm.h"
#include "mainmenu/apps/DataAnalyzerForm.h"
#include "mainmenu/apps/DataGraphForm.h"
#include "mainmenu/apps/FallingBlocksForm.h"
#include "mainmenu/apps/FileBrowserForm.h"
#include "mainmenu/apps/GamesForm.h"
#include "mainmenu/apps/GomokuForm.h"
#include "mainmenu/apps/ImageSlideShowForm.h"
#include "mainmenu/apps/LogFileSelectForm.h"
#include "mainmenu/apps/MicrophoneForm.h"
#include "mainmenu/apps/SnakeForm.h"
#include "mainmenu/apps/UserAppsForm.h"

void registerAppsForms()
{
    FormTable::add(form_key::Games, newForm<GamesForm>);
    FormTable::add(form_key::Snake, newForm<SnakeForm>);
    FormTable::add(form_key::FallingBlocks, newForm<FallingBlocksForm>);
    FormTable::add(form_key::Gomoku, newForm<GomokuForm>);
    FormTable::add(form_key::Chess, newForm<ChessForm>);
    FormTable::add(form_key::DataAnalyzer, newForm<DataAnalyzerForm>);
    // The second template argument is the type of the value that the form's constructor takes from
    // the create call.
    FormTable::add(form_key::DataGraph, newForm<DataGraphForm, DataGraphRequest>);
    FormTable::add(form_key::LogFileSelect, newForm<LogFileSelectForm, String*>);
    // The pointer may be null: the form then shows the base units and stores nothing.
    FormTable::add(form_key::AnalyzerUnits, newForm<AnalyzerUnitsForm, AnalyzerSettings*>);
    FormTable::add(form_key::AppsMenu, newForm<AppsMenuForm>);
    // The Applications menu passes nullptr for the path, as it has no particular picture to show.
    FormTable::add(form_key::Images, newForm<ImageSlideShowForm, PicturePath>);
    FormTable::add(form_key::Microphone, newForm<MicrophoneForm>);
    FormTable::add(form_key::AudioPlayer, newForm<AudioPlayerForm>);
    FormTable::add(form_key::AudioFiles, newForm<AudioFilesForm>);
    FormTable::add(form_key::FileBrowser, newForm<FileBrowserForm>);
    FormTable::add(form_key::UserApps, newForm<UserAppsForm>);
}
