/*
 * Builds the start-up scene in code: first the sound, loading and popup objects that outlive the
 * scene, then the splash and the preloader. Components that need wiring are added to an inactive
 * object, given their references and only then activated, because their wake-up code uses those
 * fields. Keep that order when adding a field.
 */
#include "shell/ShellScene.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "shell/AutoPreloader.h"
#include "shell/Loading.h"
#include "shell/PopupCanvas.h"
#include "shell/PopupManager.h"
#include "shell/SceneManagement.h"
#include "shell/SoundBank.h"
#include "shell/SoundManager.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

void BuildSound() {
  GameObject* root = GameObject::Create("SoundManager");
  auto channel = [root](const char* name) {
    return GameObject::Create(name, root->transform())->AddComponent<AudioSource>();
  };
  // The channels and clips are set before the component wakes up, as scene data would be.
  AudioSource* sfx = channel("sfxPlayer");
  AudioSource* reachHome = channel("reachHomePlayer");
  AudioSource* gameEnd = channel("gameEndPlayer");
  AudioSource* videoCall = channel("videoCallPlayer");
  AudioSource* music = channel("musicPlayer");
  // Switched off only after the channels exist and back on once the clips are filled in, so the
  // component is complete when it wakes.
  root->SetActive(false);
  auto* sound = root->AddComponent<SoundManager>();
  sound->sfxPlayer = sfx;
  sound->reachHomePlayer = reachHome;
  sound->gameEndPlayer = gameEnd;
  sound->videoCallPlayer = videoCall;
  sound->musicPlayer = music;
  music->set_volume(0.55f);
  SoundBank::Fill(*sound);
  root->SetActive(true);
}

void BuildLoading() {
  GameObject* canvas = widgets::Canvas("LoadingCanvas", kLoadingSortingOrder);
  // Inactive until the three references below are set.
  canvas->SetActive(false);
  auto* loading = canvas->AddComponent<Loading>();
  GameObject* overlay = widgets::FullPanel(canvas->transform(), "Overlay", theme::kShade);
  GameObject* icon = GameObject::CreateUI("Icon", overlay->transform());
  icon->rectTransform()->Place({0.5f, 0.5f}, {0, 40}, {160, 160});
  auto* ring = icon->AddComponent<Image>();
  ring->color = theme::kPrimary;
  ring->type = Image::Type::Filled;
  ring->fillMethod = Image::FillMethod::Radial360;
  // Three quarters of a circle: a closed ring would look the same at every angle and its turning
  // would not show.
  ring->fillAmount = 0.75f;
  ring->shape = Image::Shape::Ring;  // an open ring that turns
  ring->outline = 18;
  Text* message = widgets::Label(overlay->transform(), "Message", "", {0, 0, 900, 80}, theme::kBodySize, theme::kTextOnDark);
  message->rectTransform()->Place({0.5f, 0.5f}, {0, -120}, {900, 80});
  // Hidden here because Loading's Awake does not hide it; otherwise the overlay would cover the
  // splash from the start.
  overlay->SetActive(false);
  loading->loadingObject = overlay;
  loading->loadingIcon = ring;
  loading->message = message;
  canvas->SetActive(true);
}

void BuildPopup() {
  GameObject* canvas = widgets::Canvas("PopupCanvas", kPopupSortingOrder);
  // Must stay inactive until popupHolder is set: PopupManager's Awake hides the holder, and
  // without the reference the empty popup would remain on screen.
  canvas->SetActive(false);
  auto* popups = canvas->AddComponent<PopupManager>();
  GameObject* holder = widgets::FullPanel(canvas->transform(), "Popup", theme::kShade);
  GameObject* card = widgets::Panel(holder->transform(), "Card", {0, 0, 880, 520});
  card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {880, 520});
  Text* info = widgets::Label(card->transform(), "Info", "", {60, 200, 760, 260}, theme::kBodySize);
  GameObject* single = GameObject::CreateUI("SingleButton", card->transform());
  // The row object fills the card, so its buttons are laid out in the card's own coordinates and
  // one SetActive switches the whole row.
  single->rectTransform()->Stretch();
  // Centred on the 880-wide card: 240 on the left, 400 of button, 240 on the right.
  Button* ok = widgets::TextButton(single->transform(), "OK", "OK", {240, 50, 400, theme::kButtonHeight});
  GameObject* twin = GameObject::CreateUI("DoubleButton", card->transform());
  twin->rectTransform()->Stretch();
  // The two buttons share the width evenly: 60 + 350 + 60 + 350 + 60 = 880.
  Button* yes = widgets::TextButton(twin->transform(), "Yes", "OK", {470, 50, 350, theme::kButtonHeight});
  Button* no = widgets::TextButton(twin->transform(), "No", "Cancel", {60, 50, 350, theme::kButtonHeight},
                                   theme::kPanelDark, theme::kTextOnDark);
  Ref<PopupManager> ref = popups;
  // All three buttons get the same handler, which closes the popup; it does not tell the caller
  // whether Yes or No was pressed. The handler holds a Ref and tests it at each click.
  for (Button* b : {ok, yes, no}) {
    b->onClick.AddListener([ref] {
      if (ref) ref->ClosePopup();
    });
  }
  popups->popupHolder = holder;
  popups->infoText = info;
  popups->singleButtonHolder = single;
  popups->doubleButtonHolder = twin;
  canvas->SetActive(true);

  // The second, simpler message layer.
  GameObject* layerCanvas = widgets::Canvas("PopUpLayer", kPopupSortingOrder + 1);
  // Inactive for the same reason: PopupCanvas clears the text and hides the box when enabled, so
  // both references must be set first. Its sorting order is 1001, one past the popup's 1000.
  layerCanvas->SetActive(false);
  auto* layer = layerCanvas->AddComponent<PopupCanvas>();
  GameObject* box = widgets::Panel(layerCanvas->transform(), "Layer", {0, 0, 880, 300});
  box->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {880, 300});
  layer->popUpCanvas = box;
  layer->txtPopUp = widgets::Label(box->transform(), "Text", "", {40, 40, 800, 220});
  layerCanvas->SetActive(true);
}

}  // namespace

void BuildShellObjects(Engine&) {
  BuildSound();
  BuildLoading();
  BuildPopup();
  // This component has no references to fill in, so it can be added to an active object directly.
  GameObject::Create("SceneManagement")->AddComponent<SceneManagement>();
}

void BuildStartUpScene(Engine& engine) {
  // The shell objects come first so that they exist before the AutoPreloader, added last, moves on
  // to the next scene.
  BuildShellObjects(engine);
  GameObject* canvas = widgets::Canvas("SplashCanvas");
  widgets::FullPanel(canvas->transform(), "Background", theme::kBackground);
  Text* title = widgets::Label(canvas->transform(), "Title", "Quillop", {0, 0, 1080, 200}, 120, theme::kTextOnDark,
                               TextAnchor::MiddleCenter, true);
  title->rectTransform()->Place({0.5f, 0.5f}, {0, 160}, {1000, 200});
  Text* tagline = widgets::Label(canvas->transform(), "Tagline", "Ludo with friends", {0, 0, 1080, 80},
                                 theme::kHeadingSize, theme::kPrimary);
  tagline->rectTransform()->Place({0.5f, 0.5f}, {0, 20}, {1000, 80});
  // The canvas above is not marked to persist, so the splash belongs to this scene, unlike the
  // shell objects.
  GameObject::Create("AutoPreloader")->AddComponent<AutoPreloader>();
}

}  // namespace qp
