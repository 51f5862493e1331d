declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    settingsSources: typeof import("./settingsSources").default;
  }
}

// Texts of the research-sources panel.
export default {
  "screens.sources.subtitle": "Search services, custom HTTP APIs and local scripts your agents can query. Agents subscribe to some of them in their own configuration.",
  "screens.sources.researchSourcesHeading": "Research sources",
  "screens.sources.emptyConfigured": "No research sources configured.",
  "screens.sources.addTavrelinSource": "Add the Tavrelin evidence source",
  "screens.sources.defaultBadge": "built in",
  "screens.sources.enabledDetail": "Enabled for agents that subscribe to it.",
  "screens.sources.disabledDetail": "Disabled: no agent can query it.",
  "screens.sources.usageSummary": "{calls} requests{walletsNote} since {since}",
  "screens.sources.allWalletsNote": " across all wallets",
  "screens.sources.editNote": "Headers, body and response mapping are kept as they are; only these fields change here.",
  "screens.sources.labelOptional": "Label (optional)",
  "screens.sources.urlTemplateLabel": "URL template",
  "screens.sources.commandLabel": "Command",
  "screens.sources.apiKeyLabel": "API key",
  "screens.sources.blankKeepHint": "(leave blank to keep the stored key)",
  "screens.sources.writeOnlyHint": "(write-only)",
  "screens.sources.keyStoredPlaceholder": "•••••••• stored",
  "screens.sources.keyNotStoredPlaceholder": "no key stored",
  "screens.sources.addSourceLabel": "Add source",
  "screens.sources.addSourceNote": "Headers and response mappings of an HTTP source are set in its configuration file.",
  "screens.sources.nameLabel": "Name",
  "screens.sources.namePlaceholder": "defaults to the kind",
  "screens.sources.kindLabel": "Kind",
  "screens.sources.kindTavily": "Tavily search",
  "screens.sources.kindBrave": "Brave search",
  "screens.sources.kindHttp": "Custom HTTP API",
  "screens.sources.kindScript": "Local script",
  "screens.sources.urlOrCommandLabel": "URL or command",
  "screens.sources.naNote": "(not used for search services)",
  "screens.sources.scriptPathPlaceholder": "/path/to/script.sh",
  "screens.sources.apiKeyOptionalLabel": "API key (optional)",
  "screens.sources.addedSource": "Added {id}.",
  "screens.sources.duplicateSourceName": "A source named {id} already exists.",
  "screens.sources.addSourceToggle": "+ Add source",
  "screens.shared.enabledCheckboxLabel": "Enabled",
};
