// Two shell labels the chat list shows, held here until the shell's route and sidebar groups carry
// them; the catalogue check reports a key in two parts, so whichever lands second must drop its copy.
export default {
  "shell.route.chats": "Sembang",
  "components.sidebar.newChat": "Sembang baharu",
};
