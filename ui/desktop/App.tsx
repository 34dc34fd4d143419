export function App() {
  return <main className="wexachat-app">WexaChat</main>;
}
