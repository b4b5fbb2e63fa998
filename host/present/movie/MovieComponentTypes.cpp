/*
 * Makes the movie components creatable by type name: the media middleware registers its own types
 * first, then the four host components follow, and installing the movie player comes last, after
 * all the registrations.
 */
#include "host/present/movie/MovieComponentTypes.h"

#include "host/present/movie/MovieAniCtrl.h"
#include "host/present/movie/MovieEffect.h"
#include "host/present/movie/MoviePackUI.h"
#include "platform/core/ComponentRegistry.h"

void RegisterMovieComponentTypes() {
    middleware::media::RegisterMovieComponents();
    engine::ComponentRegistry::Register<MoviePackUI>(MoviePackUI::kTypeName);
    engine::ComponentRegistry::Register<MovieEffect>(MovieEffect::kTypeName);
    engine::ComponentRegistry::Register<MovieEffectUI>(MovieEffectUI::kTypeName);
    engine::ComponentRegistry::Register<MovieAniCtrl>(MovieAniCtrl::kTypeName);
    middleware::media::MoviePlayer::Install();
}
