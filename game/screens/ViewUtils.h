#pragma once
// Binds a list of data to a list of row views. Views are created on demand and never deleted:
// a shrinking list hands its surplus views to RemoveFunc (they stay for reuse), a growing one
// first refills hidden views through UpdateFunc before it creates new ones with RenderFunc.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/numbers/BigNumber.h"

namespace Runtime {

class ViewUtils {
public:
    // A float in general format: up to seven significant digits, no trailing zeros, the
    // locale's decimal separator.
    static std::string FormatFloat(float value);
    // An amount as the screens show it: big-number notation without the trailing zeros exact
    // sums leave (30, not 30.00).
    static std::string Notation(const Modules::Patterns::BigNumber& value);
    // The amount as a float (through its decimal text).
    static float ToFloat(const Modules::Patterns::BigNumber& value);
    // "{0}" in the pattern replaced by the first argument, "{1}" by the second.
    static std::string Format(const std::string& pattern, const std::string& arg0, const std::string& arg1 = {});

    template <class T, class V>
    class ItemListBinder {
    public:
        std::vector<V*> Views;
        std::vector<T> Data;
        std::function<V*(const T&)> RenderFunc;
        std::function<void(const T&, V*)> UpdateFunc;
        std::function<void(V*)> RemoveFunc;

        void Render() {
            if (Data.size() < Views.size() && RemoveFunc)
                for (std::size_t i = Data.size(); i < Views.size(); ++i) RemoveFunc(Views[i]);
            for (std::size_t i = 0; i < Data.size(); ++i)
                if (!RenderOne(i)) break;
        }
        // False when the row has no view: views stay in data order, so a render that makes
        // none (a missing template) stops the rows after it too.
        bool RenderOne(std::size_t i) {
            if (i >= Data.size() || i > Views.size()) return false;
            if (i == Views.size()) {
                V* view = RenderFunc ? RenderFunc(Data[i]) : nullptr;
                if (view == nullptr) return false;
                Views.push_back(view);
            } else if (UpdateFunc) {
                UpdateFunc(Data[i], Views[i]);
            }
            return true;
        }
        void UpdateData(std::vector<T> newDataList) {
            Data = std::move(newDataList);
            Render();
        }
        void UpdateDatumAt(const T& newDatum, std::size_t index) {
            if (index >= Data.size()) return;
            Data[index] = newDatum;
            RenderOne(index);
        }
    };

    template <class T, class V>
    static std::unique_ptr<ItemListBinder<T, V>> Bind(std::vector<T> data, std::function<V*(const T&)> renderFunc,
                                                      std::function<void(const T&, V*)> updateFunc,
                                                      std::function<void(V*)> removeFunc) {
        auto binder = std::make_unique<ItemListBinder<T, V>>();
        binder->Data = std::move(data);
        binder->RenderFunc = std::move(renderFunc);
        binder->UpdateFunc = std::move(updateFunc);
        binder->RemoveFunc = std::move(removeFunc);
        return binder;
    }
};

}  // namespace Runtime
