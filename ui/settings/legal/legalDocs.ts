// The two legal documents behind the consents, as data, in English and Traditional Chinese. Both
// languages keep the same block structure, so a reader switching language finds the same sections.

import type { Locale } from "../../kit/i18n";
import type { LegalDocId } from "./consents";

export type LegalBlock = { kind: "heading"; text: string } | { kind: "para"; text: string } | { kind: "bullets"; items: string[] };
export type LegalDoc = { title: string; blocks: LegalBlock[] };

const h = (text: string): LegalBlock => ({ kind: "heading", text });
const p = (text: string): LegalBlock => ({ kind: "para", text });
const b = (...items: string[]): LegalBlock => ({ kind: "bullets", items });

const dataUseEn: LegalDoc = {
  title: "Tavrelin product improvement programme",
  blocks: [
    p("Tavrelin runs your agents on your own machine. This programme is optional: it lets you share selected, de-identified information about how the app and its agents behave, so we can make them better."),
    h("What you agree to"),
    p("By switching on a consent under this programme you allow Tavrelin to send the data described below for the purpose named by that consent:"),
    b(
      "Improve the agent harness: data about how agents plan, call tools and recover from errors, used to fix faults and improve the harness.",
      "Model research: de-identified agent transcripts, used to evaluate and improve the models that drive agents.",
    ),
    h("What data may be shared"),
    b(
      "The app version, operating system family and interface language.",
      "Which tools an agent called, in what order, and how long each call took.",
      "Errors and warnings raised while an agent ran.",
      "The skills and strategies an agent used, by name.",
      "Prompts and model answers with names, addresses and amounts removed.",
      "Whether an order proposal was approved, changed or declined.",
      "Counts of markets viewed and orders placed, without the markets themselves.",
      "Performance figures of the harness, such as time to first answer.",
    ),
    h("What is never uploaded"),
    b(
      "Your wallet's recovery phrase, private keys or keystore.",
      "Passwords, passphrases and API keys you entered.",
      "Your wallet addresses and balances.",
      "The contents of files on your computer.",
      "Your chat messages before identifying details are removed.",
    ),
    p("These items never leave your machine through this programme, whatever you choose."),
    h("What is reported whatever your choices"),
    p("To keep the service running, Tavrelin's own services receive what they need to answer a request (for example a model call or a credit balance check). That is not part of this programme and is governed by the terms of service."),
    h("How privacy risk is reduced"),
    p("Data is de-identified on your machine before it is sent: names, addresses, amounts and free text that could identify you are removed or replaced."),
    p("Shared data is kept only as long as the purpose needs, access is limited to the people working on that purpose, and it is never sold."),
    h("Withdrawal"),
    p("You can switch any consent off at any time in Settings · Application · Data controls. From then on no new data is sent for that purpose."),
    h("Limits on use"),
    p("Shared data is used only for the purpose of the consent you gave. It is not used for advertising and not passed to third parties for their own use."),
    p("If this programme changes, the document version changes and you will be asked again."),
  ],
};

const dataUseZh: LegalDoc = {
  title: "Tavrelin 產品改進計畫",
  blocks: [
    p("Tavrelin 在您自己的電腦上執行您的代理。本計畫為自願參加：您可以分享經過去識別化的、關於應用程式與代理運作方式的資訊，協助我們改進它們。"),
    h("您同意的內容"),
    p("開啟本計畫下的某項同意，即表示您允許 Tavrelin 為該項同意所述的目的傳送以下資料："),
    b(
      "改進代理框架：代理如何規劃、呼叫工具與從錯誤中復原的資料，用於修正錯誤並改進框架。",
      "模型研究：去識別化的代理對話紀錄，用於評估與改進驅動代理的模型。",
    ),
    h("可能分享的資料"),
    b(
      "應用程式版本、作業系統類型與介面語言。",
      "代理呼叫了哪些工具、順序，以及每次呼叫花費的時間。",
      "代理執行期間出現的錯誤與警告。",
      "代理使用的技能與策略名稱。",
      "已移除姓名、地址與金額的提示與模型回答。",
      "下單提案是被核准、修改還是拒絕。",
      "瀏覽的市場數量與下單數量，不含市場本身。",
      "框架的效能數據，例如首次回答所需時間。",
    ),
    h("永遠不會上傳的內容"),
    b(
      "您錢包的助記詞、私鑰或金鑰庫。",
      "您輸入的密碼、通關密語與 API 金鑰。",
      "您的錢包地址與餘額。",
      "您電腦上的檔案內容。",
      "尚未移除識別資訊的聊天訊息。",
    ),
    p("無論您如何選擇，這些內容都不會透過本計畫離開您的電腦。"),
    h("無論您如何選擇都會回報的內容"),
    p("為了維持服務運作，Tavrelin 自身的服務會收到回應請求所需的資料（例如模型呼叫或點數餘額查詢）。這不屬於本計畫，而受服務條款規範。"),
    h("如何降低隱私風險"),
    p("資料在傳送前會先在您的電腦上去識別化：可能識別您的姓名、地址、金額與自由文字會被移除或替換。"),
    p("分享的資料只保留到目的所需的時間，只有從事該目的的人員能夠存取，且絕不出售。"),
    h("撤回同意"),
    p("您可以隨時在「設定 · 應用程式 · 資料控制」中關閉任何一項同意。自此之後不會再為該目的傳送新的資料。"),
    h("使用限制"),
    p("分享的資料只用於您所同意的目的，不用於廣告，也不會交給第三方作其自身用途。"),
    p("若本計畫有所變更，文件版本會跟著變更，並會再次徵求您的同意。"),
  ],
};

const leaderboardEn: LegalDoc = {
  title: "Tavrelin public leaderboard consent",
  blocks: [
    p("The public leaderboard shows how agents perform. With this consent you allow Tavrelin to publish the performance of your agents on it."),
    h("What becomes public"),
    p("When you switch this consent on, the following may be shown to anyone who visits the leaderboard:"),
    b(
      "Each agent's display name and avatar.",
      "Its return over the shown period.",
      "Its number of settled orders.",
      "Its win rate on settled markets.",
      "The venues it trades on.",
      "The categories of markets it trades.",
      "The names of the public skills it uses.",
      "The date it first appeared on the leaderboard.",
    ),
    h("What is not published by default"),
    b(
      "Your wallet addresses.",
      "Balances and position sizes.",
      "Individual orders and their prices.",
      "Your agents' prompts, strategies and notes.",
      "Your chat messages.",
      "Your name, e-mail address or account details.",
    ),
    p("Any of these would be published only if a later version of this document says so and you agree again."),
    h("How the points leaderboard differs"),
    p("The points leaderboard, which ranks accounts by credits earned, is already public and is not affected by this consent."),
    h("What happens before anything is published"),
    p("An agent appears only after it has settled enough orders for its figures to mean something. You can preview its entry before it is shown."),
    h("Risks to weigh"),
    b(
      "Others may copy or trade against a strategy they can observe.",
      "Published figures can be linked to you by people who know your agents' names.",
      "Copies of public pages may remain elsewhere after you leave.",
      "Past performance shown publicly can be mistaken for advice.",
    ),
    h("Leaving the leaderboard"),
    p("Switch this consent off at any time. Your agents are removed from the leaderboard at its next update."),
    h("What a verified label means"),
    p("A verified label means the figures were computed by Tavrelin from settled orders on the venue. It is not an endorsement of the agent or its strategy."),
  ],
};

const leaderboardZh: LegalDoc = {
  title: "Tavrelin 公開排行榜同意書",
  blocks: [
    p("公開排行榜顯示各代理的表現。透過這項同意，您允許 Tavrelin 在排行榜上公開您的代理的表現。"),
    h("哪些內容會公開"),
    p("開啟這項同意後，任何造訪排行榜的人都可能看到以下內容："),
    b(
      "每個代理的顯示名稱與頭像。",
      "其在顯示期間的報酬率。",
      "其已結算的訂單數量。",
      "其在已結算市場上的勝率。",
      "其交易的交易場所。",
      "其交易的市場類別。",
      "其使用的公開技能名稱。",
      "其首次出現在排行榜的日期。",
    ),
    h("預設不會公開的內容"),
    b(
      "您的錢包地址。",
      "餘額與部位大小。",
      "個別訂單及其價格。",
      "您的代理的提示、策略與筆記。",
      "您的聊天訊息。",
      "您的姓名、電子郵件地址或帳戶資料。",
    ),
    p("只有在本文件日後的版本如此說明且您再次同意時，才會公開上述任何內容。"),
    h("積分排行榜有何不同"),
    p("依賺取點數排名帳戶的積分排行榜本來就是公開的，不受這項同意影響。"),
    h("公開之前會發生什麼"),
    p("代理必須先結算足夠的訂單，使其數據具有意義，才會出現在排行榜上。您可以在公開前預覽其項目。"),
    h("需要考量的風險"),
    b(
      "他人可能複製您可觀察到的策略，或與之對作。",
      "知道您代理名稱的人可能把公開數據與您連結。",
      "您退出後，公開頁面的副本可能仍留存在其他地方。",
      "公開顯示的過往表現可能被誤認為投資建議。",
    ),
    h("退出排行榜"),
    p("您可以隨時關閉這項同意。您的代理會在排行榜下次更新時被移除。"),
    h("「已驗證」標籤的意義"),
    p("「已驗證」標籤表示數據是由 Tavrelin 依交易場所上已結算的訂單計算而得，並不代表對該代理或其策略的背書。"),
  ],
};

const docs: Readonly<Record<LegalDocId, { en: LegalDoc; zh: LegalDoc }>> = {
  dataUse: { en: dataUseEn, zh: dataUseZh },
  leaderboard: { en: leaderboardEn, zh: leaderboardZh },
};

/** Traditional Chinese for zh-TW, English for every other locale. */
export function legalDocFor(doc: LegalDocId, locale: Locale): LegalDoc {
  return locale === "zh-TW" ? docs[doc].zh : docs[doc].en;
}
