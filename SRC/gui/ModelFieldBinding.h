#pragma once

#include "gui/FormComponent.h"
#include "model/record/ModelEdit.h"
#include "model/record/SwitchItem.h"
#include "platform/String.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

class Buttonbox;
class Datebox;
class Inputbox;
class Intbox;
class Model;
class Selectbox;
class Textbox;
class Timebox;

// Binding a value widget to one field of a model.
//
//   bindModelField(*box, model, [](const Model& m) { return m.swashRingValue; },
//                  [](Model& m, int32_t v) { m.swashRingValue = uint8_t(v); });
//
// shows the field in the widget at once and, from then on, stores every
// value the user gives the widget: the setter runs inside one ModelEdit,
// which marks the model modified only when the getter reads a different
// value afterwards. The optional `afterStore` runs after the edit was
// released, on every notification (the place for showing and hiding rows,
// applying a colour scheme and the like). The getter and setter find their
// record themselves (a getter for a missing record answers a fixed value and
// the setter then writes nothing).
//
// For a field of a list record, bindRecordField() takes the function that
// finds the record and the record's member:
//
//   bindRecordField(*box, model, [i](auto& m) { return listRecord(m.functions, i); },
//                   &ModelFunction::trimMax);
//
// The binding lives in the widget's notifyHandler and goes with the widget.
// loadModelField() shows the field again after the model or the record the
// getter looks at changed. None of these functions may run while an edit is
// held.

// What a binding reads from and shows in each kind of widget: shown() is the
// widget's value, show() puts one in, take() answers the value a
// notification carries (false: none).
template <class Widget> struct BoundWidget;

// Widgets whose every notification carries their value.
template <class Widget, class ValueType> struct ValueWidget
{
    using Value = ValueType;
    static bool take(Widget& widget, Value& value)
    {
        value = BoundWidget<Widget>::shown(widget);
        return true;
    }
};

// The number of an Intbox.
template <> struct BoundWidget<Intbox> : ValueWidget<Intbox, int32_t>
{
    static Value shown(const Intbox& box);
    static void show(Intbox& box, const Value& value);
};

// The selected index of a Selectbox (negative: none).
template <> struct BoundWidget<Selectbox> : ValueWidget<Selectbox, int>
{
    static Value shown(const Selectbox& box);
    static void show(Selectbox& box, const Value& value);
};

// The text of a Textbox (stored whether or not the keyboard accepted).
template <> struct BoundWidget<Textbox> : ValueWidget<Textbox, String>
{
    static Value shown(const Textbox& box);
    static void show(Textbox& box, const Value& value);
};

// The control source of an Inputbox.
template <> struct BoundWidget<Inputbox> : ValueWidget<Inputbox, SwitchItem>
{
    static Value shown(const Inputbox& box);
    static void show(Inputbox& box, const Value& value);
};

// A calendar date of a Datebox.
struct CalendarDate
{
    uint16_t year;
    uint8_t month;
    uint8_t day;
    bool operator==(const CalendarDate&) const = default;
};
template <> struct BoundWidget<Datebox> : ValueWidget<Datebox, CalendarDate>
{
    static Value shown(const Datebox& box);
    static void show(Datebox& box, const Value& value);
};

// The milliseconds of a Timebox (negative for a negative duration).
template <> struct BoundWidget<Timebox> : ValueWidget<Timebox, int32_t>
{
    static Value shown(const Timebox& box);
    static void show(Timebox& box, const Value& value);
};

// A check box: a Buttonbox without label in a Row, its icon ":ok" (on) or
// ":cross". A press leaves the button's pressed state set; take() clears it,
// answers the opposite of the shown state and shows that.
template <> struct BoundWidget<Buttonbox>
{
    using Value = bool;
    static Value shown(const Buttonbox& box);
    static void show(Buttonbox& box, const Value& value);
    static bool take(Buttonbox& box, Value& value);
};

// Equality of bound values: texts by their bytes, control sources by their
// record, everything else by ==.
bool sameBoundValue(const String& a, const String& b);
bool sameBoundValue(const SwitchItem& a, const SwitchItem& b);
template <class Value> bool sameBoundValue(const Value& a, const Value& b)
{
    return a == b;
}

// The binding itself, kept as the widget's notifyHandler.
template <class Widget> class ModelFieldBinding
{
public:
    using Access = BoundWidget<Widget>;
    using Value = typename Access::Value;
    using Getter = std::function<Value(const Model&)>;
    using Setter = std::function<void(Model&, const Value&)>;

    ModelFieldBinding(Widget& widget, Model& model, Getter get, Setter set,
                      FormComponent::NotifyHandler afterStore)
        : widget_(&widget), model_(&model), get_(std::move(get)), set_(std::move(set)),
          afterStore_(std::move(afterStore))
    {
    }

    // Shows the field's value; the notification this may cause stores nothing.
    void load()
    {
        Value value = read();
        loading_ = true;
        Access::show(*widget_, value);
        loading_ = false;
    }

    // The widget's notification: stores its value, then runs afterStore.
    void operator()()
    {
        Value value{};
        if (loading_ || !Access::take(*widget_, value)) {
            return;
        }
        {
            ModelEdit edit(*model_);
            const Value before = get_(*model_);
            set_(*model_, value);
            if (!sameBoundValue(before, get_(*model_))) {
                edit.markChanged();
            }
        }
        if (afterStore_) {
            afterStore_();
        }
    }

private:
    Value read() const
    {
        ModelEdit edit(*model_);
        return get_(*model_);
    }

    Widget* widget_;
    Model* model_;
    Getter get_;
    Setter set_;
    FormComponent::NotifyHandler afterStore_;
    bool loading_ = false;
};

// Binds `widget` to a field of `model` (replacing any notification it had)
// and shows the field's value.
template <class Widget, class Get, class Set>
void bindModelField(Widget& widget, Model& model, Get get, Set set,
                    FormComponent::NotifyHandler afterStore = {})
{
    widget.notifyHandler = ModelFieldBinding<Widget>(widget, model, std::move(get), std::move(set),
                                                     std::move(afterStore));
    widget.notifyHandler.template target<ModelFieldBinding<Widget>>()->load();
}

// A record's member as a bound value, and a bound value stored into it. The
// members of packed records may sit at any address: numbers are copied byte
// by byte.
template <class Value, class Record, class Field>
Value readBoundMember(const Record& record, Field Record::*field)
{
    if constexpr (std::is_arithmetic_v<Field>) {
        Field stored;
        std::memcpy(&stored, &(record.*field), sizeof stored);
        return static_cast<Value>(stored);
    } else {
        return Value(record.*field);
    }
}
template <class Record, class Field, class Value>
void writeBoundMember(Record& record, Field Record::*field, const Value& value)
{
    if constexpr (std::is_arithmetic_v<Field>) {
        const Field stored = static_cast<Field>(value);
        std::memcpy(&(record.*field), &stored, sizeof stored);
    } else {
        record.*field = value;
    }
}

// The record at `index` of a model list, null outside the list; const as the
// list is.
template <class List> auto listRecord(List& list, int index) -> decltype(&list[0])
{
    return index >= 0 && index < list.count() ? &list[static_cast<uint16_t>(index)] : nullptr;
}

// Binds `widget` to the member `field` of the record `find` looks up in the
// model: `find` is called with a const Model& to read and a Model& to write
// (a generic lambda serves both) and answers null when the record is gone;
// the widget then keeps what it shows and nothing is stored.
template <class Widget, class Find, class Record, class Field>
void bindRecordField(Widget& widget, Model& model, Find find, Field Record::*field,
                     FormComponent::NotifyHandler afterStore = {})
{
    using Access = BoundWidget<Widget>;
    using Value = typename Access::Value;
    bindModelField(
        widget, model,
        [&widget, find, field](const Model& m) {
            const Record* record = find(m);
            return record ? readBoundMember<Value>(*record, field) : Access::shown(widget);
        },
        [find, field](Model& m, const Value& value) {
            if (Record* record = find(m)) {
                writeBoundMember(*record, field, value);
            }
        },
        std::move(afterStore));
}

// Shows the bound field's value again; false when the widget has no binding
// of its kind.
template <class Widget> bool loadModelField(Widget& widget)
{
    auto* binding = widget.notifyHandler.template target<ModelFieldBinding<Widget>>();
    if (binding == nullptr) {
        return false;
    }
    binding->load();
    return true;
}
