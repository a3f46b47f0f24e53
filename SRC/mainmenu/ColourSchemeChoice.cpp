/*
 * Ties a select box to a model's colour scheme through two small lambdas: one turns the stored
 * number into a list index, the other turns the chosen index back into a number with
 * colourSchemeIdAt.
 */
#include "mainmenu/ColourSchemeChoice.h"

#include "gui/ColourScheme.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/Selectbox.h"
#include "model/record/Model.h"

#include <utility>

uint8_t colourSchemeIdAt(int index)
{
    const ColourScheme* scheme = colourSchemeAt(index);
    return static_cast<uint8_t>(scheme ? scheme->id : 0);
}

void bindColourSchemeChoice(Selectbox& box, Model& model, FormComponent::NotifyHandler afterStore)
{
    bindModelField(
        box, model,
        [](const Model& m) {
            const int index = findColourSchemeIndex(m.colorScheme);
            return index < 0 ? 0 : index;
        },
        [](Model& m, int index) { m.colorScheme = colourSchemeIdAt(index); },
        std::move(afterStore));
}
