#pragma once
// The texts of the instruction screen, the continue box and the
// questionnaire (UTF-8; shown in CP866).
#include <array>
#include <string_view>

namespace veld {

// Rows 2..18: four blanks, then the box of 74 characters.
inline constexpr std::array<std::string_view, 17> kInstructionLines = {
    "    ╔════════════════════════════════════════════════════════════════════════╗",
    "    ║      Мы предлагаем Вашему  вниманию модифицированный тест  Велдоранска ║",
    "    ║ для взрослых.  Вы увидите  24 рисунка,  отражающих различные жизненные ║",
    "    ║ ситуации.   На  каждом  изображен  человек,  обращающийся  к другому с ║",
    "    ║ репликой, которая написана в левом верхнем углу. Ваша задача - выбрать ║",
    "    ║ из представленных справа возможных ответов тот, который, с Вашей точки ║",
    "    ║ зрения, мог бы дать его собеседник.                                    ║",
    "    ║       Подходящий  ответ   обозначается  малиновым   цветом  и    может ║",
    "    ║ перемещаться вверх и вниз с помощью клавиш управления курсором  (серые ║",
    "    ║ клавиши со стрелками).  Переместив подсветку на нужный ответ,  нажмите ║",
    "    ║ клавишу < ENTER >.                                                     ║",
    "    ║       Ответы не будут оцениваться  с точки зрения хороших  или плохих, ║",
    "    ║ правильных или не правильных. Если не один из предложенных ответов  не ║",
    "    ║ устраивает  Вас,  выберите  наиболее   близкий  к  тому,  который   Вы ║",
    "    ║ предложили бы сами.                                                    ║",
    "    ║                                                                        ║",
    "    ╚════════════════════════════════════════════════════════════════════════╝",
};

// Red captions set into the box's top and bottom border: column, row, text.
struct Caption {
  int column;
  int row;
  std::string_view text;
};
inline constexpr std::array<Caption, 2> kInstructionCaptions = {{
    {31, 2, " Дорогой друг "},
    {25, 18, " Благодарим за сотрудничество ! "},
}};

// The continue box, 21 characters wide in a window of 22 x 4.
inline constexpr std::array<std::string_view, 4> kContinueBoxLines = {
    "╔═══════════════════╗",
    "║                   ║",
    "║                   ║",
    "╚═══════════════════╝",
};
inline constexpr std::string_view kContinueQuestion = "Продолжить работу ?";

// The two buttons on row 3 of the box's window.
struct Button {
  int column;
  std::string_view label;
};
inline constexpr std::array<Button, 2> kContinueButtons = {{{5, "ДА"}, {13, "НЕТ"}}};

inline constexpr std::array<std::string_view, 2> kQuestionnaireHeader = {
    "                Ответьте пожалуйста на несколько вопросов",
    "          После каждого ответа не забудьте нажать клавишу < ENTER >",
};

// Each prompt is 29 characters, so every answer starts in column 30.
inline constexpr std::array<std::string_view, 5> kQuestionnairePrompts = {
    "Фамилия,И.О.               : ", "Год рождения               : ", "Образование (нач/сред/выс) : ",
    "Пол     (м/ж)              : ", "Текущая дата (дд/мм/гг)    : ",
};

}  // namespace veld
