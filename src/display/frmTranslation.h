#pragma once
// The translation prompt: asks the user for the translation of one English text that the current
// language lacks. Its first page shows the language, the English text and a box for the
// translation with OK, Cancel, Email and Shutdown; its second page lists the translations the set
// already holds ("English / Translation", sorted by the English text). OK stores the translation
// in the token's set and writes the language file at once.
#include <QDialog>
#include <array>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace orv {

class clsToken;

class frmTranslation : public QDialog {
public:
    explicit frmTranslation(QWidget* parent = nullptr);

    // The holder the dialog works on: its LanguageCode, EnglishToken and set. Set before showing.
    const std::shared_ptr<clsToken>& Token() const { return m_Token; }
    void setToken(const std::shared_ptr<clsToken>& newValue) { m_Token = newValue; }

    // The four buttons by element: 0 "&OK", 1 "Cancel", 2 "&Email", 3 "&Shutdown".
    enum Command { OK = 0, Cancel = 1, Email = 2, Shutdown = 3 };
    void cmdCommands_Click(int index);

    // True once Shutdown was clicked; the caller of the show then ends the program.
    bool ShutdownRequested() const { return m_bShutdown; }

    // The mail link for a missing phrase: the support address with the subject
    // "TranslationRequired:" + English text + ":" + translation, both texts percent-encoded so
    // that no character of theirs can end the subject or add a header.
    static std::string MailLink(const std::string& sEnglish, const std::string& sTranslated);
    static constexpr const char* kSupportMailAddress = "translations@orvane-chronelle.example";

    // The client area, in twips.
    static constexpr int kWidthTwips = 6900;
    static constexpr int kHeightTwips = 4500;

    QTabWidget* C1Tab1() const { return m_C1Tab1; }
    QListWidget* lstTranslations() const { return m_lstTranslations; }
    QLabel* lblCurrentLanguage() const { return m_lblCurrentLanguage; }
    QLineEdit* txtEnglishToken() const { return m_txtEnglishToken; }
    QLineEdit* txtTranslatedToken() const { return m_txtTranslatedToken; }
    QPushButton* cmdCommands(int index) const { return m_cmdCommands.at(static_cast<std::size_t>(index)); }
    QPushButton* cmdCopy() const { return m_cmdCopy; }

    // Showing the dialog loads it first.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Form_Load();
    void C1Tab1_TabChange(int iNewTab);
    void FillTranslationList();

    std::shared_ptr<clsToken> m_Token;
    QTabWidget* m_C1Tab1;
    QListWidget* m_lstTranslations;
    QPushButton* m_cmdCopy;
    QLabel* m_lblCurrentLanguage;
    QLineEdit* m_txtEnglishToken;
    QLineEdit* m_txtTranslatedToken;
    std::array<QPushButton*, 4> m_cmdCommands{};
    bool m_bShutdown = false;
};

// Installs frmTranslation as the prompt that Translate shows for a missing text. Each showing
// loads a new dialog; after a Shutdown the program ends through EndProgram.
void InstallTranslationPrompt();

}  // namespace orv
